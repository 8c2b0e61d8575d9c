#pragma once

// Tone detection for the media tests: the share of a block's energy that
// sits at one frequency (about 1 for a clean sine, near 0 for others).

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tvy::test {

inline double toneShare(const std::vector<std::int16_t>& s, double freq, double rate = 48000.0)
{
    if (s.size() < 64)
        return 0.0;
    const double n = static_cast<double>(s.size());
    const double k = std::round(n * freq / rate);
    const double w = 2.0 * M_PI * k / n;
    const double coeff = 2.0 * std::cos(w);
    double q1 = 0, q2 = 0, energy = 0;
    for (std::int16_t v : s) {
        double x = v / 32768.0;
        energy += x * x;
        double q0 = coeff * q1 - q2 + x;
        q2 = q1;
        q1 = q0;
    }
    if (energy <= 1e-9)
        return 0.0;
    double power = q1 * q1 + q2 * q2 - coeff * q1 * q2;
    return power / (n * energy / 2.0);
}

inline double rms(const std::vector<std::int16_t>& s)
{
    if (s.empty())
        return 0.0;
    double e = 0;
    for (std::int16_t v : s)
        e += (v / 32768.0) * (v / 32768.0);
    return std::sqrt(e / static_cast<double>(s.size()));
}

// Collects played-out audio in blocks of 100 ms and keeps the latest one.
// No audio at all for 400 ms counts as silence too (nothing is played when
// no packet arrives).
struct ToneProbe {
    using Clock = std::chrono::steady_clock;
    std::vector<std::int16_t> pending;
    std::vector<std::int16_t> lastBlock;
    Clock::time_point lastArrival = Clock::now();
    int blocks = 0;
    void add(const std::vector<std::int16_t>& pcm)
    {
        lastArrival = Clock::now();
        pending.insert(pending.end(), pcm.begin(), pcm.end());
        while (pending.size() >= 4800) {
            lastBlock.assign(pending.begin(), pending.begin() + 4800);
            pending.erase(pending.begin(), pending.begin() + 4800);
            ++blocks;
        }
    }
    // Forgets what was heard so far, so the next verdict is about new audio.
    void reset()
    {
        pending.clear();
        lastBlock.clear();
        lastArrival = Clock::now();
    }
    bool hears(double freq) const { return rms(lastBlock) > 0.01 && toneShare(lastBlock, freq) > 0.5; }
    bool silent() const
    {
        return Clock::now() - lastArrival > std::chrono::milliseconds(400) ||
               (lastBlock.size() == 4800 && rms(lastBlock) < 0.003);
    }
};

} // namespace tvy::test
