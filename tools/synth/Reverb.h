#pragma once

#include <cstddef>
#include <vector>

namespace Synth {

// A small room for one channel: parallel damped comb filters into series all-pass filters. `spread` lengthens every
// delay by that many samples, so that two channels with different spreads sound wide rather than doubled.
class Reverb {
public:
    // `room` 0..1: how long the room rings, from about half a second to about three.
    Reverb(double room, std::size_t spread);

    // The wet signal for one dry sample.
    double Process(double input);

private:
    struct Delay {
        std::vector<double> line;
        std::size_t at = 0;
        double store = 0.0;
    };

    double feedback_;
    std::vector<Delay> combs_;
    std::vector<Delay> allPasses_;
};

} // namespace Synth
