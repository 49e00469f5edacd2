#pragma once
// Walking a screen through the input devices with a table of steps: each step taps a control of one
// device (or none, for the screen as it opened) and then looks at what the screen names.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

namespace Zelt::App::InputManagement::Testing {

// What a failure calls a step: its control, or the screen before any input.
inline std::string DeviceStepName(const char* tap) { return tap ? tap : "before any input"; }

// For each step in order: tap(step.tap) unless it is none, then check(step), traced with the step's name.
template <class Steps, class Tap, class Check>
void WalkDeviceSteps(const Steps& steps, Tap&& tap, Check&& check) {
    for (const auto& step : steps) {
        SCOPED_TRACE(DeviceStepName(step.tap));
        if (step.tap) tap(std::string_view(step.tap));
        check(step);
    }
}

// Every part of shown is somewhere in text and no part of gone is.
inline void ExpectShownAndGone(const std::string& text, std::span<const std::string> shown,
                               std::span<const std::string> gone) {
    for (const auto& part : shown) EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    for (const auto& part : gone) EXPECT_EQ(text.find(part), std::string::npos) << part << " in " << text;
}

}  // namespace Zelt::App::InputManagement::Testing
