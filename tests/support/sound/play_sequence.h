// Plays files one after the other through the sound backend, as the main window does:
// each next file is opened and played when the one before reports its end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_backend.h"
#include "tests/support/sound/notice_log.h"

namespace vorn::test {

inline void PlayInSequence(const std::vector<std::string>& paths)
{
    using vorn::audio::Status;
    NoticeLog log;
    vorn::audio::SoundId id = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) {
            ASSERT_EQ(vorn::audio::CloseSound(id), Status::Ok);
        }
        ASSERT_EQ(vorn::audio::OpenSound(paths[i].c_str(), &id), Status::Ok);
        ASSERT_EQ(vorn::audio::PlaySound(id, log.Notice()), Status::Ok);
        ASSERT_TRUE(log.WaitForCount(i + 1));
    }
    EXPECT_EQ(log.Ends(), std::vector<vorn::audio::End>(paths.size(), vorn::audio::End::Finished));
    ASSERT_EQ(vorn::audio::CloseSound(id), Status::Ok);
}

// played holds expected from its start, bit for bit, and silence after it.
inline void ExpectPlayedExactly(const std::vector<float>& played, const std::vector<float>& expected)
{
    ASSERT_GE(played.size(), expected.size());
    size_t mismatches = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        mismatches += played[i] != expected[i];
    EXPECT_EQ(mismatches, 0u) << "of " << expected.size() << " samples";
    bool silent = true;
    for (size_t i = expected.size(); i < played.size(); ++i)
        silent &= played[i] == 0.0f;
    EXPECT_TRUE(silent) << "sound after the last frame";
}

}
