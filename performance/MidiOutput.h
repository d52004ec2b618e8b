#pragma once

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "performance/BlockingQueue.h"
#include "performance/MidiDevice.h"
#include "performance/MidiMessages.h"
#include "performance/Realtime.h"

namespace sonvale {

class Timebase;

// One MIDI output: a thread of its own that alone opens and drives the device
// and hands it every message posted, in the order posted; and the channel
// table from which voices take their channels.
class MidiOutput {
  public:
    // `factory` opens the device at each Open; the timebase stamps the posts.
    MidiOutput(MidiDeviceFactory factory, Timebase& timebase, RealtimePolicy realtime = {});
    ~MidiOutput();
    MidiOutput(const MidiOutput&) = delete;
    MidiOutput& operator=(const MidiOutput&) = delete;

    // Starts the thread, which opens the device and then hands on whatever
    // was posted, in order; returns at once. Does nothing when open. A device
    // that fails to open leaves the output open but silent, after one line on
    // stderr saying why.
    void Open();

    // Hands on everything posted so far, then ends the thread and closes the
    // device; waits for an open under way to end first. Does nothing when
    // closed.
    void Close();

    // Waits until the thread serves, its real-time request made and the
    // device open (or failed to), or until the output is closed; false when
    // `stop` came first.
    bool WaitUntilServing(const std::stop_token& stop) const;

    bool IsOpen() const;

    // Queues one packed short message without waiting; lost when closed.
    void Post(std::uint32_t packed);

    // The channel table: -1 free, else the program of the voice that holds it.
    int TakeChannel();  // the first free channel, else 0 (shared)
    void SetChannelProgram(int channel, int program);
    void FreeChannel(int channel);
    std::array<int, kChannelCount> ChannelTable() const;

  private:
    void Serve(const std::stop_token& stop);
    std::unique_ptr<MidiDevice> OpenDevice() const;

    const MidiDeviceFactory factory_;
    Timebase& timebase_;
    const RealtimePolicy realtime_;
    std::mutex lifecycle_;      // whole opens and closes
    mutable std::mutex mutex_;  // the fields below; a post is stamped and queued under it
    bool open_ = false;
    bool serving_ = false;
    mutable std::condition_variable_any servingChanged_;
    std::array<int, kChannelCount> channels_;
    BlockingQueue<MidiEvent> queue_;
    std::jthread thread_;
};

}  // namespace sonvale
