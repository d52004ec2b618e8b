/*
 * Opens an ALSA sequencer client with one output port, connects it to the wanted destination and
 * sends packed MIDI messages there. Open builds everything in a Handles object and makes the
 * device only when the required steps have worked, so Send can rely on the sequencer, port and
 * encoder being there. Send unpacks a message into bytes, lets ALSA's encoder make an event of
 * them and passes it to the port's subscribers without queueing.
 */
#include "performance/AlsaSeqDevice.h"

#include <alsa/asoundlib.h>

#include "i18n/Format.h"
#include "performance/LibraryLogs.h"

namespace sonvale {
namespace {
constexpr const char* kClientName = "Sonvale";
constexpr long kEncoderBufferSize = 16;
}  // namespace

// Members are destroyed in reverse order: the encoder is freed first, then the sequencer is
// closed, which also removes the port.
struct AlsaSeqDevice::Handles {
    struct CloseSeq {
        void operator()(snd_seq_t* p) const { snd_seq_close(p); }
    };
    struct FreeEncoder {
        void operator()(snd_midi_event_t* p) const { snd_midi_event_free(p); }
    };
    std::unique_ptr<snd_seq_t, CloseSeq> seq;
    std::unique_ptr<snd_midi_event_t, FreeEncoder> encoder;
    int port = -1;
};

AlsaSeqDevice::AlsaSeqDevice(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

AlsaSeqDevice::~AlsaSeqDevice() {
    if (handles_->seq) {
        snd_seq_drain_output(handles_->seq.get());
    }
}

std::unique_ptr<AlsaSeqDevice> AlsaSeqDevice::Open(const std::string& port, std::string& problem) {
    SilenceLibraryLogs();
    auto handles = std::make_unique<Handles>();
    snd_seq_t* seq = nullptr;
    if (int err = snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0); err < 0) {
        problem = i18n::Tr("cannot open the ALSA sequencer: {} (is the snd-seq module loaded?)",
                           snd_strerror(err));
        return nullptr;
    }
    // Owned from here on, so each early return below closes the sequencer.
    handles->seq.reset(seq);
    snd_seq_set_client_name(seq, kClientName);
    // Other clients may read from and subscribe to this port; a negative result is an error code,
    // not a port number.
    handles->port =
        snd_seq_create_simple_port(seq, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (handles->port < 0) {
        problem = i18n::Tr("cannot create an ALSA sequencer port: {}", snd_strerror(handles->port));
        return nullptr;
    }
    snd_seq_addr_t destination{};
    // Needs the open sequencer, since a client name is looked up there.
    if (snd_seq_parse_address(seq, &destination, port.c_str()) < 0) {
        problem = i18n::Tr("no ALSA sequencer port '{}'; list the ports with 'aconnect -o'", port);
        return nullptr;
    }
    if (int err = snd_seq_connect_to(seq, handles->port, destination.client, destination.port);
        err < 0) {
        problem =
            i18n::Tr("cannot connect to ALSA sequencer port '{}': {}", port, snd_strerror(err));
        return nullptr;
    }
    snd_midi_event_t* encoder = nullptr;
    if (int err = snd_midi_event_new(kEncoderBufferSize, &encoder); err < 0) {
        problem = i18n::Tr("cannot make an ALSA MIDI encoder: {}", snd_strerror(err));
        return nullptr;
    }
    handles->encoder.reset(encoder);
    return std::unique_ptr<AlsaSeqDevice>(new AlsaSeqDevice(std::move(handles)));
}

void AlsaSeqDevice::Send(const MidiEvent& event) {
    // The status is the lowest byte: 0x643C90 gives 90 3C 64, a note-on for key 60 at velocity
    // 100.
    const unsigned char status = static_cast<unsigned char>(event.packed & 0xFFu);
    const unsigned char bytes[3] = {status, static_cast<unsigned char>((event.packed >> 8) & 0xFFu),
                                    static_cast<unsigned char>((event.packed >> 16) & 0xFFu)};
    // Program changes carry one data byte, notes two.
    const long length = (status & 0xF0u) == 0xC0u ? 2 : 3;
    // A data byte with its top bit set would read as a status byte: a port
    // would garble it, so it is dropped here.
    if (bytes[1] > 0x7F || (length == 3 && bytes[2] > 0x7F)) {
        return;
    }
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    // Clears what an earlier message may have left in the encoder, so these bytes start a new one.
    snd_midi_event_reset_encode(handles_->encoder.get());
    if (snd_midi_event_encode(handles_->encoder.get(), bytes, length, &ev) <= 0 ||
        ev.type == SND_SEQ_EVENT_NONE) {
        return;
    }
    snd_seq_ev_set_source(&ev, static_cast<unsigned char>(handles_->port));
    // Addresses the event to the port's subscribers, here the destination connected in Open.
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    snd_seq_event_output_direct(handles_->seq.get(), &ev);
}

}  // namespace sonvale
