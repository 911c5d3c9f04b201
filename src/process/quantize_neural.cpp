// The neural-net quantizer: a one-dimensional Kohonen self-organising map of 2^depth neurons
// (after Dekker's NeuQuant) learns the picture's colours from a sample of about one pixel in
// `factor`, taken with a prime step through the picture; the trained neurons are the table.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "image/image.h"
#include "process/quantize.h"
#include "process/row_reader.h"

namespace glanc {
namespace {

constexpr int kCycles = 100;       // learning cycles: alpha and radius shrink after each
constexpr int kNetBiasShift = 4;   // colours are held x 16
constexpr int kIntBiasShift = 16;  // frequencies and biases: 1.0 = 65536
constexpr int kIntBias = 1 << kIntBiasShift;
constexpr int kGammaShift = 10;
constexpr int kBetaShift = 10;
constexpr int kBeta = kIntBias >> kBetaShift;  // 64
// The shifts cancel and leave 65536. After Contest shifts the bias right by 12, a win costs a
// neuron 16, one step of an 8-bit channel.
constexpr int kBetaGamma = kIntBias << (kGammaShift - kBetaShift);
constexpr int kRadiusBiasShift = 6;
constexpr int kRadiusDecrease = 30;
constexpr int kAlphaBiasShift = 10;
constexpr int kInitAlpha = 1 << kAlphaBiasShift;  // 1024
constexpr int kRadBias = 256;
constexpr int kAlphaRadBias = 1 << 18;  // alpha x radbias
constexpr int kMaxRadPower = 32;

struct Neuron {
  int32_t c[3];   // blue, green, red, x 16 while learning, then 0..255
  int32_t index;  // the position before sorting: the table index
};

// The calls have an order: Learn, then BuildIndex, then Search. Table needs Learn's final values
// but works on either side of BuildIndex, since it places colours by the stored index. Search
// changes nothing, so several threads may share a network once it is built.
class Network {
 public:
  explicit Network(int n) : n_(n), neurons_(size_t(n)), freq_(size_t(n)), bias_(size_t(n)) {
    for (int i = 0; i < n; i++) {
      // The neurons start as evenly spaced greys from black upwards: with 256 of them neuron i
      // starts at i x 16, which is grey i.
      const int32_t v = (i << (kNetBiasShift + 8)) / n;
      neurons_[size_t(i)] = Neuron{{v, v, v}, i};
      freq_[size_t(i)] = kIntBias / n;
      bias_[size_t(i)] = 0;
    }
  }

  void Learn(const Image* source, int factor) {
    const int64_t pixels = int64_t(source->width) * source->height;
    const int64_t length = pixels * 3;
    // A higher factor means fewer samples and a slower decay: the divisor is 30 at factor 1 and 39
    // at factor 30.
    const int alphadec = 30 + (factor - 1) / 3;
    // The threes cancel, leaving pixels / factor: a million pixels at factor 10 give 100000
    // samples and a cycle of 1000. With fewer pixels than factor there are no samples, and the
    // starting greys become the table.
    const int64_t samples = length / (3 * int64_t(factor));
    const int64_t delta = std::max<int64_t>(samples / kCycles, 1);
    int32_t alpha = kInitAlpha;
    // 256 neurons start with a radius of 32. Below 16 neurons RadOf gives 0 from the start, so
    // only single neurons are ever moved.
    int32_t radius = (n_ >> 3) << kRadiusBiasShift;
    int32_t rad = RadOf(radius);
    SetRadPower(rad, alpha);
    // A prime that does not divide the length shares no factor with the pixel count, so the walk
    // meets every pixel before it repeats one. For 499 x 100 pixels 499 is passed over and 491
    // taken.
    int64_t step;
    if (length % 499 != 0)
      step = 499;
    else if (length % 491 != 0)
      step = 491;
    else if (length % 487 != 0)
      step = 487;
    else
      step = 503;
    const int32_t w = source->width;
    int64_t p = 0;
    for (int64_t i = 0; i < samples;) {
      // Raster order from the top row of the picture.
      const int32_t y = source->height - 1 - int32_t(p / w);
      const uint8_t* px = RowAt(source, y) + (p % w) * 3;
      const int32_t b = px[0] << kNetBiasShift;
      const int32_t g = px[1] << kNetBiasShift;
      const int32_t r = px[2] << kNetBiasShift;
      const int j = Contest(b, g, r);
      AlterSingle(alpha, j, b, g, r);
      if (rad > 0) AlterNeighbours(rad, j, b, g, r);
      p += step;
      if (p >= pixels) p -= pixels;
      if (p >= pixels) p %= pixels;  // a picture smaller than the step
      i++;
      // At factor 1 with 256 neurons the first cycle takes alpha from 1024 to 990 and radius from
      // 2048 to 1980, so rad drops from 32 to 30. The power table depends on both and has to be
      // rebuilt.
      if (i % delta == 0) {
        alpha -= alpha / alphadec;
        radius -= radius / kRadiusDecrease;
        rad = RadOf(radius);
        SetRadPower(rad, alpha);
      }
    }
    // Drops the scale of 16, rounding to nearest: 1000 becomes 1008 >> 4 = 63. Contest expects
    // scaled values, so a network can learn only once.
    for (Neuron& nr : neurons_)
      for (int32_t& c : nr.c)
        c = std::clamp((c + (1 << (kNetBiasShift - 1))) >> kNetBiasShift, 0, 255);
  }

  void Table(std::vector<uint32_t>* table) const {
    table->resize(size_t(n_));
    for (const Neuron& nr : neurons_)
      (*table)[size_t(nr.index)] =
          uint32_t(nr.c[2]) << 16 | uint32_t(nr.c[1]) << 8 | uint32_t(nr.c[0]);
  }

  // Sorts the neurons by green and builds the green index for Search.
  void BuildIndex() {
    int previous = 0;
    int start = 0;
    const int last = n_ - 1;
    for (int i = 0; i < n_; i++) {
      int small = i;
      int32_t value = neurons_[size_t(i)].c[1];
      for (int j = i + 1; j < n_; j++)
        if (neurons_[size_t(j)].c[1] < value) {
          small = j;
          value = neurons_[size_t(j)].c[1];
        }
      // The neuron moves together with its table index. freq_ and bias_ stay behind, so they no
      // longer match the neurons after this.
      if (small != i) std::swap(neurons_[size_t(i)], neurons_[size_t(small)]);
      // A green value that occurs points to about the middle of its run, a missing one to the
      // first neuron above it. Greens 10, 10, 40 give entry 10 = 1, entries 11 to 39 = 2, and
      // everything from 40 up = 2.
      if (value != previous) {
        green_index_[previous] = (start + i) >> 1;
        for (int j = previous + 1; j < value; j++) green_index_[j] = i;
        previous = value;
        start = i;
      }
    }
    green_index_[previous] = (start + last) >> 1;
    for (int j = previous + 1; j < 256; j++) green_index_[j] = last;
  }

  // The table index of the neuron nearest to (b, g, r), searching outward from the green
  // index while the green difference alone is below the best.
  int Search(int32_t b, int32_t g, int32_t r) const {
    int32_t best_d = 1000;  // above any distance
    int best = -1;
    int i = green_index_[g];
    int j = i - 1;
    while (i < n_ || j >= 0) {
      if (i < n_) {
        const Neuron& p = neurons_[size_t(i)];
        int32_t d = p.c[1] - g;
        // d is still signed: a neuron below g gives a negative value and does not end this side.
        // Once the green difference alone reaches best_d, all later neurons are at least as far,
        // since they are sorted by green.
        if (d >= best_d) {
          i = n_;
        } else {
          i++;
          d = std::abs(d) + std::abs(p.c[0] - b);
          if (d < best_d) {
            d += std::abs(p.c[2] - r);
            if (d < best_d) {
              best_d = d;
              best = p.index;
            }
          }
        }
      }
      if (j >= 0) {
        const Neuron& p = neurons_[size_t(j)];
        // The sign is turned round for the downward side, where green values fall.
        int32_t d = g - p.c[1];
        if (d >= best_d) {
          j = -1;
        } else {
          j--;
          d = std::abs(d) + std::abs(p.c[0] - b);
          if (d < best_d) {
            d += std::abs(p.c[2] - r);
            if (d < best_d) {
              best_d = d;
              best = p.index;
            }
          }
        }
      }
    }
    return best < 0 ? 0 : best;
  }

 private:
  static int32_t RadOf(int32_t radius) {
    const int32_t rad = radius >> kRadiusBiasShift;
    // AlterNeighbours stops short of distance rad, so a radius of 1 would reach no neighbour and
    // counts as 0.
    return rad <= 1 ? 0 : rad;
  }

  void SetRadPower(int32_t rad, int32_t alpha) {
    // The strength falls off with the square of the distance: for rad 4, entry 2 is alpha x 192,
    // three quarters of alpha x 256. With rad 0 the loop does not run, so nothing is divided by
    // zero.
    const int32_t limit = std::min(rad, kMaxRadPower);
    for (int32_t i = 0; i < limit; i++)
      rad_power_[i] = alpha * (((rad * rad - i * i) * kRadBias) / (rad * rad));
  }

  // The neuron nearest to the colour, and the winner once each neuron's bias (how often it
  // won lately) is counted against it; updates frequencies and biases.
  int Contest(int32_t b, int32_t g, int32_t r) {
    int32_t best_d = INT32_MAX, best_bias_d = INT32_MAX;
    int best = 0, best_bias = 0;
    for (int i = 0; i < n_; i++) {
      const Neuron& nr = neurons_[size_t(i)];
      const int32_t d = std::abs(nr.c[0] - b) + std::abs(nr.c[1] - g) + std::abs(nr.c[2] - r);
      if (d < best_d) {
        best_d = d;
        best = i;
      }
      // The shift by 12 brings the bias to the colours' scale of 16. A positive bias, built up by
      // neurons that seldom win, makes them look nearer.
      const int32_t bias_d = d - (bias_[size_t(i)] >> (kIntBiasShift - kNetBiasShift));
      if (bias_d < best_bias_d) {
        best_bias_d = bias_d;
        best_bias = i;
      }
      // Each neuron gives up 1/1024 of its frequency and gains that amount x 1024 as bias: 4096
      // drops to 4092 and the bias rises by 4096.
      const int32_t beta_freq = freq_[size_t(i)] >> kBetaShift;
      freq_[size_t(i)] -= beta_freq;
      bias_[size_t(i)] += beta_freq << kGammaShift;
    }
    // The plain nearest neuron is charged for the win, though the one returned for moving may be
    // another. This keeps a few neurons from taking all the common colours.
    freq_[size_t(best)] += kBeta;
    bias_[size_t(best)] -= kBetaGamma;
    return best_bias;
  }

  void AlterSingle(int32_t alpha, int i, int32_t b, int32_t g, int32_t r) {
    int32_t* c = neurons_[size_t(i)].c;
    // Moves the neuron by alpha / 1024 of the way: all of it at the starting alpha, half at 512.
    // The division truncates towards zero, so it does not overshoot.
    c[0] -= alpha * (c[0] - b) / kInitAlpha;
    c[1] -= alpha * (c[1] - g) / kInitAlpha;
    c[2] -= alpha * (c[2] - r) / kInitAlpha;
  }

  void AlterNeighbours(int32_t rad, int i, int32_t b, int32_t g, int32_t r) {
    const int lo = std::max(i - rad, -1);
    const int hi = std::min(i + rad, n_);
    int j = i + 1;
    int k = i - 1;
    // m is the distance from the winner, shared by both sides; it starts at 1 because AlterSingle
    // has already moved the winner. When one side reaches its end, the other goes on with the
    // right strength.
    int m = 1;
    while (j < hi || k > lo) {
      const int64_t a = rad_power_[std::min(m++, kMaxRadPower - 1)];
      if (j < hi) {
        int32_t* c = neurons_[size_t(j++)].c;
        c[0] -= int32_t(a * (c[0] - b) / kAlphaRadBias);
        c[1] -= int32_t(a * (c[1] - g) / kAlphaRadBias);
        c[2] -= int32_t(a * (c[2] - r) / kAlphaRadBias);
      }
      if (k > lo) {
        int32_t* c = neurons_[size_t(k--)].c;
        c[0] -= int32_t(a * (c[0] - b) / kAlphaRadBias);
        c[1] -= int32_t(a * (c[1] - g) / kAlphaRadBias);
        c[2] -= int32_t(a * (c[2] - r) / kAlphaRadBias);
      }
    }
  }

  int n_;
  std::vector<Neuron> neurons_;
  std::vector<int32_t> freq_;
  std::vector<int32_t> bias_;
  int32_t rad_power_[kMaxRadPower] = {};
  int green_index_[256] = {};
};

void MapRows(const Network& net, const Image* source, Image* out, int32_t begin, int32_t end) {
  // The buffer belongs to this call, so calls on separate row ranges share only the read-only
  // network. An index fits a byte because there are at most 256 neurons.
  std::vector<uint8_t> indices(static_cast<size_t>(source->width));
  for (int32_t y = begin; y < end; y++) {
    const uint8_t* p = RowAt(source, y);
    for (int32_t x = 0; x < source->width; x++, p += 3)
      indices[size_t(x)] = uint8_t(net.Search(p[0], p[1], p[2]));
    WriteIndexRow(out, y, indices.data());
  }
}

}  // namespace

int BuildNeuralPalette(const Image* source, int colours, int factor, Quantized* result) {
  if (!source || source->bpp != 24 || colours < 2 || colours > 256 || factor < 1 || factor > 30)
    return 0;
  try {
    auto net = std::make_shared<Network>(colours);
    net->Learn(source, factor);
    net->Table(&result->table);
    net->BuildIndex();
    // The closure shares ownership of the network, which therefore lives as long as map or a copy
    // of it does.
    result->map = [net](const Image* s, Image* out, int32_t begin, int32_t end) {
      MapRows(*net, s, out, begin, end);
    };
  } catch (const std::bad_alloc&) {
    // The table may already be filled at this point, so callers have to go by the return value.
    return 0;
  }
  return 1;
}

}  // namespace glanc
