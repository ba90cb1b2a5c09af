/*
 * Plays a mixer's sound through a script callback, with each browser context kept in a page-side
 * table that C++ reaches by integer handle. Open creates the C++ object first because its raw
 * address is given to that callback. From then on the browser asks for buffers through
 * plunger_audio_pull, which lands in Pull and hands back a pointer into the heap. The destructor
 * detaches the callback, so the address is not used after the object is gone.
 */
#include "engine/platform/web/WebAudioOutput.h"

#include <emscripten/emscripten.h>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/Mixer.h"

namespace Engine {

namespace {

// Returns a handle (> 0) of a new context and processor, or 0 without Web Audio.
EM_JS(int, plunger_audio_open, (void* output, int rate, int frames), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try {
        // The constructor throws when the browser refuses the rate; that ends in the same 0 as a
        // missing API.
        context = new Context({sampleRate : rate});
    } catch (e) {
        return 0;
    }
    var node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(e) {
        var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
        var n = left.length;
        // The shift turns a byte address into a float index: address 4096 gives 1024, so frame 3
        // is read at 1030 and 1031. HEAPF32 is looked up after the pull, because rendering may
        // grow the heap and replace that view.
        var at = _plunger_audio_pull(output, n) >> 2;
        for (var i = 0; i < n; i++) {
            left[i] = HEAPF32[at + 2 * i];
            right[i] = HEAPF32[at + 2 * i + 1];
        }
    };
    node.connect(context.destination);
    var all = Module.plungerAudioOutputs || (Module.plungerAudioOutputs = [ null ]);
    all.push({context : context, node : node});
    if (window.plungerAudio) window.plungerAudio.register(context);
    return all.length - 1;
});

EM_JS(int, plunger_audio_rate, (int handle), { return Module.plungerAudioOutputs[handle].context.sampleRate | 0; });

EM_JS(double, plunger_audio_base_latency, (int handle), {
    var c = Module.plungerAudioOutputs[handle].context;
    return (c.baseLatency || 0) + (c.outputLatency || 0);
});

EM_JS(void, plunger_audio_pause, (int handle, int paused), {
    var o = Module.plungerAudioOutputs[handle];
    if (!o) return;
    if (paused) {
        o.context.suspend();
    } else if (!window.plungerAudio || window.plungerAudio.unlocked) {
        o.context.resume();
    }
});

// The slot is set to null rather than removed, so the handles of other outputs keep their meaning
// and a second close does nothing.
EM_JS(void, plunger_audio_close, (int handle), {
    var o = Module.plungerAudioOutputs[handle];
    if (!o) return;
    o.node.onaudioprocess = null;
    o.node.disconnect();
    o.context.close();
    Module.plungerAudioOutputs[handle] = null;
});

}  // namespace

// Called only from script, so it needs the unmangled name and the keep-alive mark to survive
// linking.
extern "C" EMSCRIPTEN_KEEPALIVE float* plunger_audio_pull(void* output, int frames) {
    return static_cast<WebAudioOutput*>(output)->Pull(frames);
}

std::unique_ptr<WebAudioOutput> WebAudioOutput::Open(Mixer& mixer, std::string& failure) {
    std::unique_ptr<WebAudioOutput> out(new WebAudioOutput());
    out->mixer_ = &mixer;
    out->handle_ = plunger_audio_open(out.get(), AudioFormat::kSampleRate, kBufferFrames);
    // The handle is still 0 here, so destroying `out` closes nothing.
    if (out->handle_ <= 0) {
        failure = "this browser has no Web Audio at 48 kHz";
        return nullptr;
    }
    out->rate_ = plunger_audio_rate(out->handle_);
    return out;
}

WebAudioOutput::~WebAudioOutput() {
    if (handle_ > 0) plunger_audio_close(handle_);
}

float* WebAudioOutput::Pull(int frames) {
    // The pointer handed back belongs to `buffer_` and holds good until the next call, which may
    // reallocate it.
    buffer_.resize(static_cast<size_t>(frames) * AudioFormat::kChannels);
    mixer_->Render(buffer_.data(), frames);
    return buffer_.data();
}

void WebAudioOutput::SetPaused(bool paused) {
    // Before the first touch the context stays suspended whatever is asked; the page
    // resumes it then.
    if (handle_ > 0) plunger_audio_pause(handle_, paused ? 1 : 0);
}

double WebAudioOutput::latencySeconds() const {
    // One buffer plus what the browser reports: 1024 frames at 48 kHz add about 21.3 ms. The
    // handle must be open.
    return static_cast<double>(kBufferFrames) / AudioFormat::kSampleRate + plunger_audio_base_latency(handle_);
}

std::string WebAudioOutput::description() const {
    return "Web Audio, " + std::to_string(rate_) + " Hz, " + std::to_string(kBufferFrames) + "-frame buffer";
}

std::unique_ptr<AudioOutput> AudioOutput::OpenDefault(Mixer& mixer, std::string& failure) {
    return WebAudioOutput::Open(mixer, failure);
}

}  // namespace Engine
