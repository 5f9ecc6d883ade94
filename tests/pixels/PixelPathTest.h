#pragma once
// Runs a pixel test once per pixel path, so the portable loops and the AVX2 kernels are held to
// the same bytes. The AVX2 run is skipped on a processor without AVX2.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "pixels/PixelPath.h"

class PixelPathTest : public ::testing::TestWithParam<PixelPath> {
 protected:
  void SetUp() override {
    if (SetPixelPath(GetParam()) != GetParam()) GTEST_SKIP() << "this processor has no AVX2";
  }
  void TearDown() override { SetPixelPath(BestPixelPath()); }
};

inline std::string PixelPathName(const ::testing::TestParamInfo<PixelPath>& info) {
  return info.param == PixelPath::Avx2 ? "Avx2" : "Portable";
}

inline void PrintTo(PixelPath path, std::ostream* os) {
  *os << (path == PixelPath::Avx2 ? "AVX2" : "portable");
}

#define INSTANTIATE_PIXEL_PATHS(Suite)                                                            \
  INSTANTIATE_TEST_SUITE_P(Paths, Suite, ::testing::Values(PixelPath::Portable, PixelPath::Avx2), \
                           PixelPathName)
