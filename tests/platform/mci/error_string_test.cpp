// The layer's error texts: one for each code it returns, in Japanese; none for any other.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "mmsystem.h"

namespace {

// Checks the error text lookup against a table of codes and texts, then its answers for unknown
// codes, short buffers and empty ones. The tests call one function with no device or file
// involved, so they need no set order.
struct ErrorCase {
    MCIERROR code;
    const char* text;
};

const ErrorCase kErrorCases[] = {
    { MCIERR_INVALID_DEVICE_ID, "指定されたデバイス ID は使われていません。" },
    { MCIERR_UNRECOGNIZED_COMMAND, "このデバイスでは使えないコマンドです。" },
    { MCIERR_UNSUPPORTED_FLAG, "このコマンドでは使えないフラグが指定されました。" },
    { MCIERR_NULL_PARAMETER_BLOCK, "コマンドにパラメータ ブロックが渡されませんでした。" },
    { MCIERR_MISSING_ELEMENT, "開くファイルが指定されていません。" },
    { MCIERR_EXTENSION_NOT_FOUND, "このファイルの拡張子に対応するデバイスがありません。" },
    { MCIERR_FILE_NOT_FOUND, "指定されたファイルが見つかりません。パスとファイル名を確認してください。" },
    { MCIERR_FILE_READ, "ファイルを読み取れません。ファイルとそのフォルダーのアクセス許可を確認してください。" },
    { MCIERR_INVALID_FILE, "このファイルは waveaudio デバイスで再生できる WAV ファイルではありません。" },
    { MCIERR_DEVICE_OPEN, "waveaudio デバイスは別のファイルを開いています。先にそのファイルを閉じてください。" },
    { MCIERR_NO_OUTPUT_DEVICE,
        "音声を出力できるデバイスがありません。サウンド カードとサウンド サーバーを確認してください。" },
    { MCIERR_DEVICE_FAILED, "サウンド デバイスでエラーが発生しました。" },
};

TEST(MciErrorString, EveryCodeHasItsOwnText)
{
    std::set<std::string> texts;
    for (const ErrorCase& c : kErrorCases) {
        char buffer[256];
        ASSERT_TRUE(mciGetErrorString(c.code, buffer, sizeof buffer)) << c.code;
        EXPECT_STREQ(buffer, c.text);
        texts.insert(buffer);
    }
    // The set drops duplicates, so an equal size proves that no two codes share a text.
    EXPECT_EQ(texts.size(), std::size(kErrorCases));
}

TEST(MciErrorString, CodesWithoutTextReturnFalse)
{
    // Includes the neighbours of the valid range, where an off-by-one lookup would show.
    for (MCIERROR code : { 0u, 1u, 255u, MCIERR_BASE + 0u, MCIERR_DEVICE_FAILED + 1u, 0xFFFFFFFFu }) {
        char buffer[256] = "untouched";
        EXPECT_FALSE(mciGetErrorString(code, buffer, sizeof buffer)) << code;
        // The old content has to be cleared even on failure, so a caller never displays a stale
        // text.
        EXPECT_STREQ(buffer, "");
    }
}

TEST(MciErrorString, AShortBufferCutsBetweenCharacters)
{
    const std::string full = "指定されたファイルが見つかりません。パスとファイル名を確認してください。";
    for (UINT size = 1; size <= full.size() + 1; ++size) {
        // One byte more than the function is told about; the '#' at index size reveals a write
        // past the end.
        std::string buffer(size + 1, '#');
        ASSERT_TRUE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, buffer.data(), size));
        size_t length = std::strlen(buffer.c_str());
        EXPECT_LT(length, size);
        EXPECT_EQ(buffer[size], '#') << "wrote past the buffer";
        EXPECT_EQ(full.compare(0, length, buffer.c_str()), 0);
        // In UTF-8 a byte of the form 10xxxxxx continues a character, so the first byte left out
        // must not be one.
        EXPECT_TRUE(length == full.size() || (full[length] & 0xC0) != 0x80) << "cut inside a character at " << size;
        // Each character here takes 3 bytes. Size 6 leaves room for 5, so one character fits:
        // length 3, and 3 + 3 > 5. Stopping at 0 would fail, as 3 is not above 5.
        EXPECT_GT(length + 3, size - 1) << "cut more than one character short at " << size;
    }
}

TEST(MciErrorString, AnEmptyBufferIsLeftAlone)
{
    char buffer[4] = "abc";
    // Success means the code has a text, even when there is nowhere to put it.
    EXPECT_TRUE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, buffer, 0));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_TRUE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, nullptr, 16));
}

}
