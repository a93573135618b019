#pragma once
// A sound: its name and length, and (when synthesised) its mono samples.

#include <string>
#include <vector>

namespace eng {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    int frequency = 44100;
    std::vector<float> samples;  // may stay empty: a front end plays the clip by name
};

}  // namespace eng
