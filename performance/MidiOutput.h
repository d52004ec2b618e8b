#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <thread>

#include "performance/BlockingQueue.h"
#include "performance/MidiDevice.h"
#include "performance/MidiMessages.h"
#include "performance/Realtime.h"

namespace sonvale {

class Timebase;

// One MIDI output: a thread of its own that alone drives the device and hands
// it every message posted, in the order posted; and the channel table from
// which voices take their channels.
class MidiOutput {
  public:
    // `factory` opens the device at each Open; the timebase stamps the posts.
    MidiOutput(MidiDeviceFactory factory, Timebase& timebase, RealtimePolicy realtime = {});
    ~MidiOutput();
    MidiOutput(const MidiOutput&) = delete;
    MidiOutput& operator=(const MidiOutput&) = delete;

    // Opens the device and starts the thread; does nothing when open. A device
    // that fails to open leaves the output open but silent, after one line on
    // stderr saying why.
    void Open();

    // Hands on everything posted so far, then ends the thread and closes the
    // device. Does nothing when closed.
    void Close();

    bool IsOpen() const;

    // Queues one packed short message without waiting; lost when closed.
    void Post(std::uint32_t packed);

    // The channel table: -1 free, else the program of the voice that holds it.
    int TakeChannel();  // the first free channel, else 0 (shared)
    void SetChannelProgram(int channel, int program);
    void FreeChannel(int channel);
    std::array<int, kChannelCount> ChannelTable() const;

  private:
    void Serve(const std::stop_token& stop, MidiDevice& device);

    const MidiDeviceFactory factory_;
    Timebase& timebase_;
    const RealtimePolicy realtime_;
    std::mutex lifecycle_;      // whole opens and closes
    mutable std::mutex mutex_;  // the fields below; a post is stamped and queued under it
    bool open_ = false;
    std::array<int, kChannelCount> channels_;
    BlockingQueue<MidiEvent> queue_;
    std::unique_ptr<MidiDevice> device_;
    std::jthread thread_;
};

}  // namespace sonvale
