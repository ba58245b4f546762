#pragma once

#include <juce_core/juce_core.h>

namespace kf::test
{

// The titles of the file dialogs this process shows now: the framework's own dialog boxes
// (on Linux without a system chooser) and, on Windows, the system's file dialogs, which the
// framework runs on a thread of their own.
juce::StringArray openFileDialogTitles();

} // namespace kf::test
