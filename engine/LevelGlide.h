#pragma once

namespace kf
{

// The level difference between the ears that a note's place adds after its panner: across a
// 32-sample block the far side's channel is lowered by up to 6 dB as the position glides from
// fromX to toX, by g = 1 - 0.5 |b| at the glide position b = fromX + (toX - fromX) (j + 1) / 32;
// the other channel keeps its level (a factor of exactly 1). Compiled for each instruction set,
// all giving the same bits.
namespace levelglide
{

constexpr int kBlock = 32;

// left[j] and right[j] scaled by their gains.
void apply(float fromX, float toX, float* left, float* right);

// sumLeft[j] += gain × left[j], and the same for the right.
void addInto(float fromX, float toX, const float* left, const float* right, float* sumLeft, float* sumRight);

} // namespace levelglide

} // namespace kf
