#include "resampler.h"

#include <soxr.h>

#include "device_format.h"

namespace vorn::audio {

Resampler::~Resampler()
{
    soxr_delete(m_soxr);
}

bool Resampler::Start(double inRate, double outRate)
{
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    // One thread: the decoder thread is the only one that converts, and a second would
    // only cost start-up time for what a file needs.
    soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    m_soxr = soxr_create(inRate, outRate, kDeviceChannels, &error, &io, &quality, &runtime);
    return m_soxr && !error;
}

bool Resampler::Process(const float* in, size_t inFrames, size_t* taken, float* out, size_t outFrames, size_t* made)
{
    *taken = *made = 0;
    soxr_error_t error = soxr_process(m_soxr, in, in ? inFrames : 0, taken, out, outFrames, made);
    return !error;
}

}
