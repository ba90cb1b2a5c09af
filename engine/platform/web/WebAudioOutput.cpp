#include "engine/platform/web/WebAudioOutput.h"

#include <emscripten/emscripten.h>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/Mixer.h"

namespace Engine {

namespace {

// Returns a handle (> 0) of a new output, or 0 without Web Audio. Its context is made at
// the page's first touch (at once on a page that does not hold sound back): before it the
// browser would keep the context suspended anyway, and making one (the browser's audio
// service, the worklet's module) is among the longest steps of a start. The context plays
// through an AudioWorklet; a browser without one (or one that refuses the module) gets
// the older script processor, pulled on the main thread. The worklet's processor runs on
// the browser's audio thread while the mixer lives on the page's main thread (the build
// has no threads): it keeps a queue of mixed frames and asks the page for more, in whole
// chunks, whenever less than `ahead` frames are queued or on their way; a late answer
// plays as silence, never as stale sound.
EM_JS(int, plunger_audio_open, (void* output, int rate, int frames, int ahead), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var record = {context : null, node : null, closed : false, paused : false};
    var all = Module.plungerAudioOutputs || (Module.plungerAudioOutputs = [ null ]);
    all.push(record);
    // Connects the mix to the context: the worklet, else the script processor.
    var play = function(context) {
        var pull = function(n) { return _plunger_audio_pull(output, n) >> 2; };
        var useScriptProcessor = function() {
            if (record.closed) return;
            var node = context.createScriptProcessor(frames, 0, 2);
            node.onaudioprocess = function(e) {
                var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
                var n = left.length;
                var at = pull(n);
                for (var i = 0; i < n; i++) {
                    left[i] = HEAPF32[at + 2 * i];
                    right[i] = HEAPF32[at + 2 * i + 1];
                }
            };
            node.connect(context.destination);
            record.node = node;
        };
        if (context.audioWorklet && typeof AudioWorkletNode !== "undefined") {
            var source = [
                "class PlungerOutput extends AudioWorkletProcessor {",
                "  constructor(options) {",
                "    super();",
                "    this.ahead = options.processorOptions.ahead;",
                "    this.chunk = options.processorOptions.chunk;",
                "    this.queue = []; this.at = 0; this.queued = 0; this.asked = 0;",
                "    this.port.onmessage = (e) => {",
                "      const frames = e.data.length >> 1;",
                "      this.queue.push(e.data); this.queued += frames; this.asked = Math.max(0, this.asked - frames);",
                "    };",
                "  }",
                "  process(inputs, outputs) {",
                "    const left = outputs[0][0], right = outputs[0][1] || left, n = left.length;",
                "    let i = 0;",
                "    while (i < n && this.queue.length) {",
                "      const block = this.queue[0], take = Math.min(n - i, (block.length >> 1) - this.at);",
                "      for (let k = 0; k < take; k++) { left[i + k] = block[2 * (this.at + k)]; right[i + k] = block[2 * (this.at + k) + 1]; }",
                "      i += take; this.at += take; this.queued -= take;",
                "      if (2 * this.at >= block.length) { this.queue.shift(); this.at = 0; }",
                "    }",
                "    for (; i < n; i++) { left[i] = 0; right[i] = 0; }",
                "    const missing = this.ahead - this.queued - this.asked;",
                "    if (missing >= this.chunk) {",
                "      const ask = missing - missing % this.chunk;",
                "      this.asked += ask;",
                "      this.port.postMessage(ask);",
                "    }",
                "    return true;",
                "  }",
                "}",
                "registerProcessor('plunger-output', PlungerOutput);"
            ].join("\n");
            var url = URL.createObjectURL(new Blob([source], {type : "text/javascript"}));
            context.audioWorklet.addModule(url).then(function() {
                URL.revokeObjectURL(url);
                if (record.closed) return;
                var node = new AudioWorkletNode(context, "plunger-output", {
                    numberOfInputs : 0, numberOfOutputs : 1, outputChannelCount : [2],
                    processorOptions : {ahead : ahead, chunk : frames}
                });
                node.port.onmessage = function(e) {
                    if (record.closed) return;
                    var n = e.data, at = pull(n);
                    var block = HEAPF32.slice(at, at + 2 * n);
                    node.port.postMessage(block, [block.buffer]);
                };
                node.connect(context.destination);
                record.node = node;
            }, function() {
                URL.revokeObjectURL(url);
                useScriptProcessor();
            });
        } else {
            useScriptProcessor();
        }
    };
    var start = function() {
        if (record.closed || record.context) return;
        try {
            record.context = new Context({sampleRate : rate});
        } catch (e) {
            console.warn("plunger: no sound: " + e);
            return;
        }
        play(record.context);
        if (window.plungerAudio) window.plungerAudio.register(record.context);
        // Hidden again before the first touch: the pause asked then holds.
        if (record.paused) record.context.suspend();
    };
    if (window.plungerAudio && !window.plungerAudio.unlocked) {
        window.plungerAudio.whenUnlocked(start);
    } else {
        start();
    }
    return all.length - 1;
});

EM_JS(double, plunger_audio_base_latency, (int handle), {
    var c = Module.plungerAudioOutputs[handle].context;
    return c ? (c.baseLatency || 0) + (c.outputLatency || 0) : 0;
});

EM_JS(void, plunger_audio_pause, (int handle, int paused), {
    var o = Module.plungerAudioOutputs[handle];
    if (!o) return;
    o.paused = !!paused;
    if (!o.context) return;
    if (paused) {
        o.context.suspend();
    } else if (!window.plungerAudio || window.plungerAudio.unlocked) {
        o.context.resume();
    }
});

EM_JS(void, plunger_audio_close, (int handle), {
    var o = Module.plungerAudioOutputs[handle];
    if (!o) return;
    o.closed = true;
    if (o.node) {
        if (o.node.port) o.node.port.onmessage = null;
        o.node.onaudioprocess = null;
        o.node.disconnect();
    }
    if (o.context) o.context.close();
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
    out->handle_ = plunger_audio_open(out.get(), AudioFormat::kSampleRate, kBufferFrames, kQueuedFrames);
    if (out->handle_ <= 0) {
        failure = "this browser has no Web Audio at 48 kHz";
        return nullptr;
    }
    // The context is asked for this rate; browsers that cannot give it refuse the context.
    out->rate_ = AudioFormat::kSampleRate;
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
    return static_cast<double>(kQueuedFrames) / AudioFormat::kSampleRate + plunger_audio_base_latency(handle_);
}

std::string WebAudioOutput::description() const {
    return "Web Audio, " + std::to_string(rate_) + " Hz, " + std::to_string(kBufferFrames) + "-frame chunks, up to " +
           std::to_string(kQueuedFrames) + " frames queued";
}

std::unique_ptr<AudioOutput> AudioOutput::OpenDefault(Mixer& mixer, std::string& failure) {
    return WebAudioOutput::Open(mixer, failure);
}

}  // namespace Engine
