// Compares a mix that a host exported with the same notes rendered by korva-render: the export
// must not be silent, and its level and the pitch of each note must agree with the render.
//
//   korva_wav_compare HOST.wav RENDER.wav NOTE-LIST MAX-LEVEL-DB MAX-PITCH-CENTS
//
// NOTE-LIST is korva-render's --notes text (KEY:VELOCITY:START:LENGTH, seconds). Prints one
// line per measurement and a closing "N passed, N failed" line; exits 1 on any failure.
//
//   korva_wav_compare --match A.wav B.wav MAX-DIFFERENCE-DBFS
//
// compares two exports of one session sample by sample instead (the same plug-in in two
// formats): same length and rate, A not silent, and no sample of B further from A's than
// MAX-DIFFERENCE-DBFS (relative to full scale).
// Plain C++ without the framework, so it builds in seconds: it reads 32-bit float WAV only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct Wav
{
    double rate = 0;
    int channels = 0;
    std::vector<std::vector<float>> samples; // per channel
    std::string error;
    size_t frames() const { return samples.empty() ? 0 : samples[0].size(); }
};

uint32_t le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const unsigned char* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

// RIFF/WAVE with a "fmt " chunk of format 3 (IEEE float) or 0xFFFE (extensible, float sub-format),
// 32 bits; other chunks (bext, LIST …) are skipped.
Wav readFloatWav(const std::string& path)
{
    Wav w;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
    {
        w.error = path + ": not a RIFF/WAVE file";
        return w;
    }
    bool haveFormat = false;
    for (size_t pos = 12; pos + 8 <= d.size();)
    {
        const uint32_t size = le32(d.data() + pos + 4);
        const unsigned char* body = d.data() + pos + 8;
        const size_t available = std::min<size_t>(size, d.size() - pos - 8);
        if (std::memcmp(d.data() + pos, "fmt ", 4) == 0 && available >= 16)
        {
            uint16_t format = le16(body);
            if (format == 0xFFFE && available >= 26)
                format = le16(body + 24);
            w.channels = le16(body + 2);
            w.rate = le32(body + 4);
            if (format != 3 || le16(body + 14) != 32 || w.channels < 1)
            {
                w.error = path + ": not 32-bit float (format " + std::to_string(format) + ", " +
                          std::to_string(le16(body + 14)) + " bits)";
                return w;
            }
            haveFormat = true;
        }
        else if (std::memcmp(d.data() + pos, "data", 4) == 0 && haveFormat)
        {
            const size_t frames = available / (4u * size_t(w.channels));
            w.samples.assign(size_t(w.channels), std::vector<float>(frames));
            for (size_t f = 0; f < frames; ++f)
                for (int ch = 0; ch < w.channels; ++ch)
                    std::memcpy(&w.samples[size_t(ch)][f], body + 4 * (f * size_t(w.channels) + size_t(ch)),
                                4);
            return w;
        }
        pos += 8 + size + (size & 1);
    }
    w.error = path + ": no float data chunk";
    return w;
}

double rmsDb(const Wav& w, size_t from, size_t to)
{
    double sum = 0;
    size_t n = 0;
    for (const auto& ch : w.samples)
        for (size_t i = from; i < std::min(to, ch.size()); ++i, ++n)
            sum += double(ch[i]) * ch[i];
    return n == 0 || sum == 0 ? -200.0 : 10.0 * std::log10(sum / double(n));
}

float peak(const Wav& w)
{
    float p = 0;
    for (const auto& ch : w.samples)
        for (float s : ch)
            p = std::max(p, std::abs(s));
    return p;
}

// Fundamental of the left plus right channel over [from, from + length) by autocorrelation: the
// shortest lag whose correlation comes within 10 % of the strongest, refined between samples.
double fundamentalHz(const Wav& w, size_t from, size_t length)
{
    std::vector<double> x(length, 0.0);
    for (const auto& ch : w.samples)
        for (size_t i = 0; i < length && from + i < ch.size(); ++i)
            x[i] += ch[from + i];
    const int minLag = int(w.rate / 2000.0), maxLag = int(w.rate / 40.0);
    std::vector<double> corr(size_t(maxLag) + 2, 0.0);
    double best = 0;
    for (int lag = minLag; lag <= maxLag + 1; ++lag)
    {
        double s = 0;
        for (size_t i = 0; i + size_t(lag) < length; ++i)
            s += x[i] * x[i + size_t(lag)];
        corr[size_t(lag)] = s;
        if (lag <= maxLag)
            best = std::max(best, s);
    }
    for (int lag = minLag + 1; lag <= maxLag; ++lag)
    {
        const double c = corr[size_t(lag)], l = corr[size_t(lag - 1)], r = corr[size_t(lag + 1)];
        if (best > 0 && c >= 0.9 * best && c >= l && c >= r)
            return w.rate / (lag + 0.5 * (l - r) / (l - 2 * c + r));
    }
    return 0;
}

// First frame at which either channel rises above `threshold`, or -1.
long onset(const Wav& w, float threshold)
{
    for (size_t i = 0; i < w.frames(); ++i)
        for (const auto& ch : w.samples)
            if (std::abs(ch[i]) > threshold)
                return long(i);
    return -1;
}

// Level of the difference between the two mixes (host shifted by `offset`) relative to the
// render, in dB: how far from sample-identical the host's mix is.
double differenceDb(const Wav& host, const Wav& render, long offset)
{
    double diff = 0, ref = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < render.frames(); ++i)
        {
            const long j = long(i) + offset;
            const double h = j >= 0 && size_t(j) < host.frames() ? host.samples[size_t(ch)][size_t(j)] : 0.0;
            const double r = render.samples[size_t(ch)][i];
            diff += (h - r) * (h - r);
            ref += r * r;
        }
    return ref == 0 ? 0 : diff == 0 ? -300.0 : 10.0 * std::log10(diff / ref);
}

struct Note
{
    int key;
    double start, length;
};

std::vector<Note> parseNotes(const std::string& text)
{
    std::vector<Note> notes;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ','))
    {
        Note n{};
        int velocity = 0;
        if (std::sscanf(item.c_str(), "%d:%d:%lf:%lf", &n.key, &velocity, &n.start, &n.length) == 4)
            notes.push_back(n);
    }
    return notes;
}

} // namespace

// The --match mode: two mixes that must be the same to within `maxDbfs` at every sample.
int compareExports(const char* pathA, const char* pathB, double maxDbfs)
{
    const Wav a = readFloatWav(pathA), b = readFloatWav(pathB);
    for (const Wav* w : {&a, &b})
        if (!w->error.empty())
        {
            std::fprintf(stderr, "FAIL: %s\n", w->error.c_str());
            return 1;
        }
    if (a.rate != b.rate || a.channels != 2 || b.channels != 2 || a.frames() != b.frames())
    {
        std::printf("FAIL: format: A %d ch at %.0f Hz, %zu frames; B %d ch at %.0f Hz, %zu frames\n", a.channels,
                    a.rate, a.frames(), b.channels, b.rate, b.frames());
        return 1;
    }
    const float peakA = peak(a);
    double worst = 0.0, sum = 0.0;
    size_t worstFrame = 0;
    int worstChannel = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < a.frames(); ++i)
        {
            const double d = std::abs(double(a.samples[size_t(ch)][i]) - double(b.samples[size_t(ch)][i]));
            sum += d * d;
            if (d > worst)
            {
                worst = d;
                worstFrame = i;
                worstChannel = ch;
            }
        }
    const auto dbfs = [](double x) { return x > 0.0 ? 20.0 * std::log10(x) : -300.0; };
    const double worstDbfs = dbfs(worst), rmsDbfs = dbfs(std::sqrt(sum / double(2 * a.frames())));
    int failed = 0;
    if (peakA <= 0.01f)
    {
        std::printf("FAIL: A is silent (peak %.6f)\n", double(peakA));
        ++failed;
    }
    if (worst == 0.0)
        std::printf("ok: the two mixes are sample-identical (%zu frames, A's peak %.4f)\n", a.frames(),
                    double(peakA));
    else
    {
        const bool ok = worstDbfs <= maxDbfs;
        std::printf("%s: largest difference %.1f dBFS at frame %zu of channel %d, RMS difference %.1f dBFS "
                    "(limit %.1f dBFS)\n",
                    ok ? "ok" : "FAIL", worstDbfs, worstFrame, worstChannel, rmsDbfs, maxDbfs);
        failed += ok ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--match") == 0)
        return compareExports(argv[2], argv[3], std::atof(argv[4]));
    if (argc != 6)
    {
        std::fprintf(stderr,
                     "usage: %s HOST.wav RENDER.wav NOTE-LIST MAX-LEVEL-DB MAX-PITCH-CENTS\n"
                     "       %s --match A.wav B.wav MAX-DIFFERENCE-DBFS\n",
                     argv[0], argv[0]);
        return 2;
    }
    const Wav host = readFloatWav(argv[1]), render = readFloatWav(argv[2]);
    const std::vector<Note> notes = parseNotes(argv[3]);
    const double maxLevelDb = std::atof(argv[4]), maxCents = std::atof(argv[5]);
    for (const Wav* w : {&host, &render})
        if (!w->error.empty())
        {
            std::fprintf(stderr, "FAIL: %s\n", w->error.c_str());
            return 1;
        }

    int passed = 0, failed = 0;
    auto check = [&](bool ok, const char* format, auto... values)
    {
        std::printf("%s: ", ok ? "ok" : "FAIL");
        std::printf(format, values...);
        std::printf("\n");
        (ok ? passed : failed)++;
    };

    check(host.rate == render.rate && host.channels == 2 && render.channels == 2 &&
              host.frames() == render.frames(),
          "format: host %d ch at %.0f Hz, %zu frames; render %d ch at %.0f Hz, %zu frames", host.channels,
          host.rate, host.frames(), render.channels, render.rate, render.frames());
    if (failed > 0 || notes.empty())
    {
        std::printf("%d passed, %d failed\n", passed, failed + (notes.empty() ? 1 : 0));
        return 1;
    }

    const float hostPeak = peak(host);
    check(hostPeak > 0.01f && hostPeak <= 1.0f, "host export peak %.4f (not silent, within full scale)",
          hostPeak);
    // Both start the first note at 0 s; the host may add its own latency, up to one buffer.
    const long hostOnset = onset(host, 1e-4f), renderOnset = onset(render, 1e-4f);
    const long offset = hostOnset - renderOnset;
    check(hostOnset >= 0 && renderOnset >= 0 && std::abs(offset) <= 1024,
          "first sound: host at %ld, render at %ld samples", hostOnset, renderOnset);
    const double difference = differenceDb(host, render, offset);
    if (difference <= -300.0)
        std::printf("info: the two mixes are sample-identical\n");
    else
        std::printf("info: difference between the two mixes: %.1f dB below the render\n", -difference);

    const size_t frames = std::min(host.frames(), render.frames());
    const double hostDb = rmsDb(host, 0, frames), renderDb = rmsDb(render, 0, frames);
    check(std::abs(hostDb - renderDb) <= maxLevelDb,
          "whole mix RMS: host %.3f dB, render %.3f dB, difference %.3f dB (limit %.2f)", hostDb, renderDb,
          hostDb - renderDb, maxLevelDb);

    for (const Note& n : notes)
    {
        // The note's own stretch, after its attack and before its release.
        const size_t from = size_t((n.start + 0.05) * render.rate);
        const size_t length = size_t(std::min(0.3, n.length - 0.05) * render.rate);
        const double expected = 440.0 * std::pow(2.0, (n.key - 69) / 12.0);
        const double fh = fundamentalHz(host, size_t(long(from) + offset), length);
        const double fr = fundamentalHz(render, from, length);
        const double cents = (fh > 0 && fr > 0) ? 1200.0 * std::log2(fh / fr) : 1e9;
        check(std::abs(cents) <= maxCents && std::abs(1200.0 * std::log2(fr / expected)) <= 20.0,
              "key %d: host %.3f Hz, render %.3f Hz, equal temperament %.3f Hz, host - render %.3f cents "
              "(limit %.1f)",
              n.key, fh, fr, expected, cents, maxCents);
        const double hostNoteDb =
            rmsDb(host, size_t(long(from) + offset), size_t(long(from) + offset) + length);
        const double renderNoteDb = rmsDb(render, from, from + length);
        check(std::abs(hostNoteDb - renderNoteDb) <= maxLevelDb,
              "key %d RMS: host %.3f dB, render %.3f dB, difference %.3f dB (limit %.2f)", n.key, hostNoteDb,
              renderNoteDb, hostNoteDb - renderNoteDb, maxLevelDb);
    }

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
