// The layer's own texts for its media-control error codes.
#include "mmsystem.h"

#include <cstring>

namespace {

// Turns a media-control error code into Japanese text in the caller's buffer. A linear search of a
// fixed table finds the text, and a bounded copy puts as much of it in the buffer as fits. The
// return value tells whether the code was listed.
struct ErrorText {
    MCIERROR code;
    const char* text;
};

const ErrorText kErrorTexts[] = {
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
    { MCIERR_NO_OUTPUT_DEVICE, "音声を出力できるデバイスがありません。サウンド カードとサウンド サーバーを確認してください。" },
    { MCIERR_DEVICE_FAILED, "サウンド デバイスでエラーが発生しました。" },
};

const char* TextOf(MCIERROR code)
{
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code)
            return entry.text;
    }
    return nullptr;
}

// Copies text into a buffer of size bytes, cutting it between characters, never inside one.
void CopyWhole(const char* text, char* buffer, size_t size)
{
    size_t length = std::strlen(text);
    if (length >= size) {
        length = size - 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to a first
        // byte: two three-byte characters and a 6-byte buffer start at length 5 and end at 3.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

}

BOOL mciGetErrorStringA(MCIERROR mcierr, LPSTR lpszText, UINT cchText)
{
    const char* text = TextOf(mcierr);
    // A size of 0 must not reach CopyWhole, which computes size - 1. An unknown code still empties
    // the buffer.
    if (lpszText && cchText > 0)
        CopyWhole(text ? text : "", lpszText, cchText);
    return text ? TRUE : FALSE;
}
