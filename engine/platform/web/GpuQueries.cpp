#include "engine/platform/GpuQueries.h"

namespace Engine {

// WebGL2 answers occlusion queries only as "any sample passed" and has no pipeline
// statistics: each stretch is reported, none of its counts are.
struct GpuQueries::Native {
    size_t begun = 0;
};

GpuQueries::GpuQueries() : native_(std::make_unique<Native>()) {}
GpuQueries::~GpuQueries() = default;
bool GpuQueries::pipelineStatistics() const { return false; }
bool GpuQueries::samplesPassed() const { return false; }
void GpuQueries::Begin() { ++native_->begun; }
void GpuQueries::End() {}
void GpuQueries::Abandon() { native_->begun = 0; }

void GpuQueries::Collect(std::vector<Counts>& out) {
    out.insert(out.end(), native_->begun, Counts{});
    native_->begun = 0;
}

}  // namespace Engine
