// The CPU of one banner tick on the running main window: the frame alone, and the whole
// WM_TIMER through the message map (which also runs the auto-play rule).
#include <benchmark/benchmark.h>

#include "banner_host.h"

namespace {

CPlayerDlg* g_pDlg = nullptr;
HWND g_hDlg = nullptr;

void SetTitle(const char* pszTitle)
{
    g_pDlg->m_strBanner = pszTitle;
    g_pDlg->CenterBannerText();
}

void BM_DrawBannerFrame(benchmark::State& state, const char* pszTitle)
{
    SetTitle(pszTitle);
    for (auto _ : state)
        g_pDlg->DrawBannerFrame();
}
BENCHMARK_CAPTURE(BM_DrawBannerFrame, title, "a.wav");
BENCHMARK_CAPTURE(BM_DrawBannerFrame, long_title, "演奏中の曲名 - とても長いタイトルのファイル.wav");
BENCHMARK_CAPTURE(BM_DrawBannerFrame, no_title, "");

void BM_TimerTick(benchmark::State& state)
{
    SetTitle("a.wav");
    for (auto _ : state)
        ::SendMessage(g_hDlg, WM_TIMER, 1, 0);
}
BENCHMARK(BM_TimerTick);

void BM_CenterBannerText(benchmark::State& state)
{
    g_pDlg->m_strBanner = "a.wav";
    for (auto _ : state)
        g_pDlg->CenterBannerText();
}
BENCHMARK(BM_CenterBannerText);

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    int nExit = vorn::bench::RunAsApplication(argc, argv, [] {
        vorn::bench::RunPlayerDlg("", [](CPlayerDlg& dlg, HWND hDlg) {
            // Only the benchmark's own ticks: the window's timer would add frames of its own.
            ::KillTimer(hDlg, 1);
            g_pDlg = &dlg;
            g_hDlg = hDlg;
            benchmark::RunSpecifiedBenchmarks();
        });
    });
    benchmark::Shutdown();
    return nExit;
}
