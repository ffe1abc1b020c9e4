// log10 of REAL(8) to within a hair of half an ulp (the C library's is off
// by up to 1.3 ulps).  x = 2^k z with z in [0.707, 1.414); z = c (1 + t) with
// 1/c a number of 10 significant bits from a table of 128, so that t = z/c -
// 1 is formed exactly as a sum and its error; log10 x = k log10 2 + log10 c
// + log1p(t) / ln 10, the leading terms summed exactly and the rest carried
// beside them, so that the result is rounded once.
#include "intrinsics/common_logarithm.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "intrinsics/exact_arithmetic.h"

namespace zandor::intrinsics {
namespace {

// Where the intervals start: z runs from this value to twice it, and 1 is in
// the middle of its interval.
constexpr std::uint64_t kIntervalBase = 0x3fe6900000000000;

struct Interval {
  double inverse;  // 1/c, 10 significant bits; 1 for the interval of 1
  double log_hi;   // log10 c, a multiple of 2^-44, and the rest
  double log_lo;
};
constexpr Interval kIntervals[128] = {
    {0x1.6a00000000000p+0, -0x1.3428e25400800p-3, -0x1.6d3b633e04616p-47},
    {0x1.6800000000000p+0, -0x1.2f3b691c5a000p-3, -0x1.7c697e103ceaap-56},
    {0x1.6600000000000p+0, -0x1.2a46e8ca7b800p-3, -0x1.14caae6ebc1c7p-46},
    {0x1.6400000000000p+0, -0x1.254b4d35e8000p-3, 0x1.61f143538008cp-46},
    {0x1.6200000000000p+0, -0x1.204881dee8800p-3, 0x1.1155a7d92b140p-48},
    {0x1.6080000000000p+0, -0x1.1c81a57eff800p-3, -0x1.f9d9233c987b4p-48},
    {0x1.5e80000000000p+0, -0x1.1772143307000p-3, 0x1.1d11989e19961p-46},
    {0x1.5c80000000000p+0, -0x1.125b18f35b800p-3, -0x1.c6f7e506a56a2p-46},
    {0x1.5b00000000000p+0, -0x1.0e84f1dadb800p-3, 0x1.6cd51654365b9p-46},
    {0x1.5900000000000p+0, -0x1.0960c8648e800p-3, 0x1.fcd3b95e6d0f4p-46},
    {0x1.5700000000000p+0, -0x1.0434f7fb1f000p-3, -0x1.835fff5aa0d20p-46},
    {0x1.5580000000000p+0, -0x1.004f0857ee000p-3, 0x1.d218966360097p-46},
    {0x1.5380000000000p+0, -0x1.f62b38ca3a000p-4, -0x1.c16ecb7c4c7d8p-46},
    {0x1.5200000000000p+0, -0x1.ee4aba610f000p-4, -0x1.023884e601042p-47},
    {0x1.5000000000000p+0, -0x1.e3bc1ab0e2000p-4, 0x1.8070aa756b03ep-46},
    {0x1.4e80000000000p+0, -0x1.dbc68eea69000p-4, -0x1.5ac3f0ba9dbe3p-48},
    {0x1.4c80000000000p+0, -0x1.d11b922976000p-4, -0x1.9541b75a52aafp-47},
    {0x1.4b00000000000p+0, -0x1.c910874e0a000p-4, 0x1.9e51edfb93e55p-50},
    {0x1.4980000000000p+0, -0x1.c0fc2246d2000p-4, -0x1.e9a93352701ccp-49},
    {0x1.4780000000000p+0, -0x1.b627942aed000p-4, 0x1.22eb13cff0364p-48},
    {0x1.4600000000000p+0, -0x1.adfd07416c000p-4, 0x1.f902891596119p-48},
    {0x1.4480000000000p+0, -0x1.a5c8d62ae4000p-4, 0x1.0a1a7adda1ce4p-47},
    {0x1.4300000000000p+0, -0x1.9d8aea084b000p-4, 0x1.590525172ab90p-46},
    {0x1.4180000000000p+0, -0x1.95432ba8d3000p-4, 0x1.d142bd45c753fp-48},
    {0x1.3f80000000000p+0, -0x1.8a2968c439000p-4, 0x1.5f5bd815b4888p-47},
    {0x1.3e00000000000p+0, -0x1.81ca63d05a000p-4, -0x1.12609c6134ff5p-46},
    {0x1.3c80000000000p+0, -0x1.79613cefdc000p-4, -0x1.f5738f0e65429p-50},
    {0x1.3b00000000000p+0, -0x1.70eddb7d7f000p-4, 0x1.7e274127ff675p-46},
    {0x1.3980000000000p+0, -0x1.68702679aa000p-4, 0x1.fd7f163d5205ep-46},
    {0x1.3800000000000p+0, -0x1.5fe80488af000p-4, -0x1.3f2a49530318fp-46},
    {0x1.3680000000000p+0, -0x1.57555bf107000p-4, -0x1.fd3dcca81a410p-46},
    {0x1.3500000000000p+0, -0x1.4eb812997d000p-4, 0x1.0e2cbd1aab63fp-47},
    {0x1.3380000000000p+0, -0x1.46100e0751000p-4, 0x1.2f723f192ba77p-47},
    {0x1.3200000000000p+0, -0x1.3d5d335c53000p-4, -0x1.78caf84eb228ep-48},
    {0x1.3100000000000p+0, -0x1.378a8ef849000p-4, -0x1.c786211f13623p-46},
    {0x1.2f80000000000p+0, -0x1.2ec568056c000p-4, -0x1.6e95635907534p-48},
    {0x1.2e00000000000p+0, -0x1.25f5215eb6000p-4, 0x1.ad88356812e52p-46},
    {0x1.2c80000000000p+0, -0x1.1d199ea83c000p-4, 0x1.07165a9c258d4p-50},
    {0x1.2b80000000000p+0, -0x1.172ba62c4d000p-4, -0x1.b77b8164b660ap-46},
    {0x1.2a00000000000p+0, -0x1.0e3d29d811000p-4, -0x1.97989565863c9p-46},
    {0x1.2880000000000p+0, -0x1.054323b97b000p-4, 0x1.ae0fc1b6a6029p-46},
    {0x1.2700000000000p+0, -0x1.f87aebb43c000p-5, -0x1.c0bbaf241b27ep-46},
    {0x1.2600000000000p+0, -0x1.ec6647eb58000p-5, -0x1.0108fa031185ap-46},
    {0x1.2480000000000p+0, -0x1.da338aaa98000p-5, -0x1.4173b2a06eb58p-46},
    {0x1.2380000000000p+0, -0x1.ce046c7ada000p-5, -0x1.a35191d15dba7p-47},
    {0x1.2200000000000p+0, -0x1.bba9a058e0000p-5, 0x1.3df2b4349e5dcp-48},
    {0x1.2080000000000p+0, -0x1.a9367632ae000p-5, 0x1.da4de41ca2917p-47},
    {0x1.1f80000000000p+0, -0x1.9cdc05cad4000p-5, -0x1.07abf77f1bb28p-51},
    {0x1.1e00000000000p+0, -0x1.8a3fadeb84000p-5, -0x1.fce4ebb4f9ed9p-47},
    {0x1.1d00000000000p+0, -0x1.7dc98c51c8000p-5, -0x1.2127595668247p-48},
    {0x1.1b80000000000p+0, -0x1.6b034d4ad4000p-5, 0x1.8415bb2178170p-46},
    {0x1.1a80000000000p+0, -0x1.5e70fd3ee6000p-5, -0x1.667c72812e4a0p-46},
    {0x1.1980000000000p+0, -0x1.51d3439aac000p-5, -0x1.a9475f24f0417p-46},
    {0x1.1800000000000p+0, -0x1.3ed1199a5e000p-5, -0x1.0940dd49f5d1fp-47},
    {0x1.1700000000000p+0, -0x1.32167c82be000p-5, 0x1.93325724a3dcbp-48},
    {0x1.1580000000000p+0, -0x1.1ee899d74a000p-5, -0x1.f1010f86afe96p-52},
    {0x1.1480000000000p+0, -0x1.121093ce3a000p-5, -0x1.027b7ed42f6d0p-48},
    {0x1.1380000000000p+0, -0x1.052ca400a4000p-5, -0x1.f35cf5ce88759p-46},
    {0x1.1200000000000p+0, -0x1.e3806acbd0000p-6, -0x1.63c35e7d67688p-48},
    {0x1.1100000000000p+0, -0x1.c97c3735e8000p-6, 0x1.fae091a402ecdp-49},
    {0x1.1000000000000p+0, -0x1.af5f92b010000p-6, 0x1.9f05921f59258p-46},
    {0x1.0f00000000000p+0, -0x1.952a4f22c4000p-6, -0x1.ae8e0ded8635ep-46},
    {0x1.0d80000000000p+0, -0x1.6dabd98afc000p-6, -0x1.80a24d1516c6fp-47},
    {0x1.0c80000000000p+0, -0x1.53383b64c0000p-6, 0x1.d82564e0ad4cep-47},
    {0x1.0b80000000000p+0, -0x1.38ab58d174000p-6, 0x1.6f58248bf38e9p-50},
    {0x1.0a80000000000p+0, -0x1.1e05015d30000p-6, -0x1.4e241ecdd26bfp-47},
    {0x1.0980000000000p+0, -0x1.0345040824000p-6, -0x1.bacd352aa2782p-46},
    {0x1.0880000000000p+0, -0x1.d0d65e8908000p-7, 0x1.fd2d5748dc8d4p-46},
    {0x1.0700000000000p+0, -0x1.7fe71ccc50000p-7, 0x1.94f9cad777168p-47},
    {0x1.0600000000000p+0, -0x1.49b0851440000p-7, -0x1.b41e70df8592fp-46},
    {0x1.0500000000000p+0, -0x1.1344daa2d8000p-7, 0x1.55ac9c1a811cbp-48},
    {0x1.0400000000000p+0, -0x1.b9476a4fd0000p-8, 0x1.77893b252df47p-47},
    {0x1.0300000000000p+0, -0x1.4b99563d30000p-8, 0x1.790bc096d4537p-46},
    {0x1.0200000000000p+0, -0x1.bafd472220000p-9, 0x1.2d99a3e456b70p-49},
    {0x1.0100000000000p+0, -0x1.bbd9e94840000p-10, 0x1.50f75377dc31fp-46},
    {0x1.0000000000000p+0, 0x0.0p+0, 0x0.0p+0},
    {0x1.fc00000000000p-1, 0x1.be76bd77c0000p-9, -0x1.6079e5269431bp-46},
    {0x1.f800000000000p-1, 0x1.c03a80ae60000p-8, -0x1.fac7d2ae08e4fp-48},
    {0x1.f480000000000p-1, 0x1.4348fe2b98000p-7, 0x1.0027cb5a0cff7p-47},
    {0x1.f080000000000p-1, 0x1.b579db6df0000p-7, -0x1.e53d804133fedp-46},
    {0x1.ed00000000000p-1, 0x1.0d133abfc4000p-6, -0x1.caded4e01c71fp-51},
    {0x1.e900000000000p-1, 0x1.470aede970000p-6, -0x1.80e1fcdb87b8cp-46},
    {0x1.e580000000000p-1, 0x1.7a27959ec8000p-6, 0x1.1a9d2d3ef0b9dp-46},
    {0x1.e200000000000p-1, 0x1.ada2e8e3e4000p-6, 0x1.46f4679b9c066p-46},
    {0x1.de80000000000p-1, 0x1.e17e48fa48000p-6, 0x1.2c45f4fe4cd29p-47},
    {0x1.db00000000000p-1, 0x1.0add8f759c000p-5, 0x1.b2a51090000a1p-46},
    {0x1.d780000000000p-1, 0x1.252d6de156000p-5, 0x1.30257aee0aa37p-47},
    {0x1.d400000000000p-1, 0x1.3faf7c6630000p-5, 0x1.83662f181f53fp-47},
    {0x1.d100000000000p-1, 0x1.56909f44a8000p-5, -0x1.a04483513cf5bp-46},
    {0x1.cd80000000000p-1, 0x1.7171e59efc000p-5, 0x1.6bd1a3fcf54dbp-46},
    {0x1.ca80000000000p-1, 0x1.88a5cc315a000p-5, -0x1.acc0aac010e38p-49},
    {0x1.c700000000000p-1, 0x1.a3e9002c72000p-5, -0x1.c5b506e5e58f4p-46},
    {0x1.c400000000000p-1, 0x1.bb7209d1e2000p-5, 0x1.3954af56a02afp-47},
    {0x1.c100000000000p-1, 0x1.d32332dc34000p-5, 0x1.b7adbf8d9441fp-46},
    {0x1.be00000000000p-1, 0x1.eafd05035c000p-5, -0x1.626d2c723bf3bp-48},
    {0x1.bb00000000000p-1, 0x1.0180066493000p-4, -0x1.fa320317403cap-46},
    {0x1.b800000000000p-1, 0x1.0d966cc650000p-4, 0x1.f3735158d42c3p-49},
    {0x1.b500000000000p-1, 0x1.19c1fecf18000p-4, -0x1.1fc0e1acaa2c7p-48},
    {0x1.b200000000000p-1, 0x1.2603072a26000p-4, -0x1.f74be7c4de292p-50},
    {0x1.af00000000000p-1, 0x1.3259d2107e000p-4, -0x1.2ae2d46660d9ap-46},
    {0x1.ac80000000000p-1, 0x1.3cb2fd2f68000p-4, -0x1.0f6d74f54f373p-48},
    {0x1.a980000000000p-1, 0x1.4932780c57000p-4, -0x1.da9994ead069fp-52},
    {0x1.a700000000000p-1, 0x1.53adfb462d000p-4, -0x1.e9c8770e53f1dp-48},
    {0x1.a400000000000p-1, 0x1.605735ee98000p-4, 0x1.7c3cf23a17d9fp-46},
    {0x1.a180000000000p-1, 0x1.6af5f838cf000p-4, 0x1.94e930114b84fp-46},
    {0x1.9f00000000000p-1, 0x1.75a50ebb16000p-4, 0x1.251e4ba167ee7p-47},
    {0x1.9c00000000000p-1, 0x1.828cfed29a000p-4, 0x1.0a581f3edc493p-47},
    {0x1.9980000000000p-1, 0x1.8d60b4ee4e000p-4, -0x1.bfc68cec6cdf8p-46},
    {0x1.9700000000000p-1, 0x1.9845642fad000p-4, -0x1.c3e56699163e1p-46},
    {0x1.9480000000000p-1, 0x1.a33b422245000p-4, 0x1.bc5c0d19d5cd6p-46},
    {0x1.9200000000000p-1, 0x1.ae42855099000p-4, 0x1.42d5ea40ecd99p-46},
    {0x1.8f80000000000p-1, 0x1.b95b654a79000p-4, -0x1.bc6876e26c4e6p-47},
    {0x1.8d00000000000p-1, 0x1.c4861aab94000p-4, -0x1.775b6b51fca7bp-46},
    {0x1.8b00000000000p-1, 0x1.cd820ffd28000p-4, -0x1.c358f377e27bcp-46},
    {0x1.8880000000000p-1, 0x1.d8cd71303c000p-4, -0x1.6d13f77d50b7ap-47},
    {0x1.8600000000000p-1, 0x1.e42b4c16cb000p-4, -0x1.435e018e5642ep-46},
    {0x1.8400000000000p-1, 0x1.ed50a4a26f000p-4, -0x1.41021512a4be8p-46},
    {0x1.8180000000000p-1, 0x1.f8d05b16a7000p-4, -0x1.5c56975222165p-47},
    {0x1.7f80000000000p-1, 0x1.01088d48d7000p-3, -0x1.fd52fa710edd5p-47},
    {0x1.7d00000000000p-1, 0x1.06d9bc53c2800p-3, 0x1.40c6f770fd227p-47},
    {0x1.7b00000000000p-1, 0x1.0b88229b71000p-3, 0x1.135ecffdd160fp-46},
    {0x1.7880000000000p-1, 0x1.116b0f26b6800p-3, -0x1.14dbebc10d94cp-49},
    {0x1.7680000000000p-1, 0x1.1627d2079e800p-3, -0x1.9d75600cfbc46p-48},
    {0x1.7480000000000p-1, 0x1.1aeb1363b4800p-3, -0x1.9bcc4da0d9668p-46},
    {0x1.7280000000000p-1, 0x1.1fb4e52174000p-3, 0x1.e7216e57e6c06p-48},
    {0x1.7000000000000p-1, 0x1.25ba8215af800p-3, -0x1.efcb62fc1e9cep-54},
    {0x1.6e00000000000p-1, 0x1.2a935ba5f1800p-3, -0x1.c381f613823fdp-46},
    {0x1.6c00000000000p-1, 0x1.2f7301cf4e800p-3, 0x1.eb8e1a34c681dp-49},
};

// log10 2 and log10 c (in the table) in two parts, the first a multiple of
// 2^-44: k log10 2 + log10 c is then exact.
constexpr double kLog2High = 0x1.34413509f7800p-2;
constexpr double kLog2Low = 0x1.fef311f12b358p-46;
// 1/ln 10, and in two parts, the first of 26 significant bits.
constexpr double kInverseLn10 = 0x1.bcb7b1526e50ep-2;
constexpr double kInverseLn10High = 0x1.bcb7b18000000p-2;
constexpr double kInverseLn10Low = -0x1.6c8d78e6acaa4p-29;

}  // namespace

double common_logarithm(double x) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  int scale = 0;
  // Zeros, negatives, infinities and NaNs: the C library's results and
  // conditions.  Subnormals: scaled into the normal range.
  if (bits - 0x0010000000000000 >= 0x7ff0000000000000 - 0x0010000000000000) {
    if (!(x > 0 && x < 0x1p-1022)) return std::log10(x);
    bits = std::bit_cast<std::uint64_t>(x * 0x1p52);
    scale = -52;
  }
  std::uint64_t offset = bits - kIntervalBase;
  int k = static_cast<int>(static_cast<std::int64_t>(offset) >> 52) + scale;
  const Interval& c = kIntervals[(offset >> 45) & 127];
  std::uint64_t z_bits = bits - (offset & 0xfff0000000000000);
  // z = z_high + z_low with z_high of 43 significant bits: z_high times 1/c
  // is exact, and so is that less 1; t = z / c - 1 is their sum and its error.
  double z = std::bit_cast<double>(z_bits);
  double z_high = leading_bits<43>(z);
  Split t = two_sum(z_high * c.inverse - 1, (z - z_high) * c.inverse);
  // log1p(t) - t for |t| < 2^-7.8: the terms kept reach 2^-57 of t, grouped
  // (Estrin) to keep the chain of dependent steps short.
  double t2 = t.hi * t.hi, t4 = t2 * t2;
  double series = t2 * ((-0.5 + t.hi * (1.0 / 3)) + t2 * (-0.25 + t.hi * 0.2) +
                        t4 * ((-1.0 / 6 + t.hi * (1.0 / 7)) + t2 * -0.125));
  // t / ln 10: its leading part, t cut to 27 significant bits times 1/ln 10 cut
  // to 26, is exact.
  double t_cut = leading_bits<27>(t.hi);
  double linear = t_cut * kInverseLn10High;
  Split lead = two_sum(k * kLog2High + c.log_hi, linear);
  double rest = lead.lo + (k * kLog2Low + c.log_lo) +
                ((t.hi - t_cut) * kInverseLn10High + t.hi * kInverseLn10Low + (t.lo + series) * kInverseLn10);
  return lead.hi + rest;
}

}  // namespace zandor::intrinsics
