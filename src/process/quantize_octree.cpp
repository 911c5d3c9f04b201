// The octree quantizer: every pixel walks a tree of colour bits (one level per bit, red,
// green and blue bits choosing one of eight children); whenever there are more leaves than
// colours, the deepest reducible node is merged into one leaf. The leaves are the table.
#include <memory>
#include <new>
#include <vector>

#include "image/image.h"
#include "process/nearest_colour.h"
#include "process/quantize.h"

namespace glanc {
namespace {

struct Node {
  uint64_t count = 0;
  uint64_t red = 0, green = 0, blue = 0;
  int32_t child[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t next = -1;  // the next reducible node of its level
  bool leaf = false;
};

class Octree {
 public:
  Octree(int levels, int colours) : levels_(levels), colours_(colours) {
    reducible_.assign(size_t(levels), -1);
  }

  // Adds one pixel and reduces the tree back to the colour count.
  void Add(uint32_t red, uint32_t green, uint32_t blue) {
    if (root_ < 0) root_ = Create(0);
    int32_t node = root_;
    for (int level = 0;; level++) {
      if (nodes_[size_t(node)].leaf) {
        Node& n = nodes_[size_t(node)];
        n.count++;
        n.red += red;
        n.green += green;
        n.blue += blue;
        break;
      }
      const int shift = 7 - level;
      const int k =
          int((red >> shift) & 1) << 2 | int((green >> shift) & 1) << 1 | int((blue >> shift) & 1);
      int32_t child = nodes_[size_t(node)].child[k];
      if (child < 0) {
        child = Create(level + 1);
        nodes_[size_t(node)].child[k] = child;
      }
      node = child;
    }
    while (leaves_ > colours_ && Reduce()) {
    }
  }

  // Leaves depth first, children in order: sum / count per channel.
  void Table(std::vector<uint32_t>* table) const {
    if (root_ >= 0) Collect(root_, table);
  }

 private:
  int32_t Create(int level) {
    int32_t id;
    if (free_ >= 0) {
      id = free_;
      free_ = nodes_[size_t(id)].next;
      nodes_[size_t(id)] = Node();
    } else {
      id = static_cast<int32_t>(nodes_.size());
      nodes_.emplace_back();
    }
    Node& n = nodes_[size_t(id)];
    if (level == levels_) {
      n.leaf = true;
      leaves_++;
    } else {
      n.next = reducible_[size_t(level)];
      reducible_[size_t(level)] = id;
    }
    return id;
  }

  // Merges the children of the front node of the deepest level that has reducible nodes.
  // The node leaves its list, so each call makes progress. Its children are leaves: every
  // deeper level's list is empty.
  bool Reduce() {
    int level = levels_ - 1;
    while (level > 0 && reducible_[size_t(level)] < 0) level--;
    const int32_t id = reducible_[size_t(level)];
    if (id < 0) return false;
    reducible_[size_t(level)] = nodes_[size_t(id)].next;
    int children = 0;
    for (int k = 0; k < 8; k++) {
      const int32_t c = nodes_[size_t(id)].child[k];
      if (c < 0) continue;
      Node& n = nodes_[size_t(id)];
      const Node& ch = nodes_[size_t(c)];
      n.count += ch.count;
      n.red += ch.red;
      n.green += ch.green;
      n.blue += ch.blue;
      n.child[k] = -1;
      nodes_[size_t(c)].next = free_;
      free_ = c;
      children++;
    }
    nodes_[size_t(id)].leaf = true;
    nodes_[size_t(id)].next = -1;
    leaves_ += 1 - children;
    return true;
  }

  void Collect(int32_t id, std::vector<uint32_t>* table) const {
    const Node& n = nodes_[size_t(id)];
    if (n.leaf) {
      if (n.count == 0) return;
      table->push_back(uint32_t(n.red / n.count) << 16 | uint32_t(n.green / n.count) << 8 |
                       uint32_t(n.blue / n.count));
      return;
    }
    for (int k = 0; k < 8; k++)
      if (n.child[k] >= 0) Collect(n.child[k], table);
  }

  const int levels_;
  const int colours_;
  std::vector<Node> nodes_;
  std::vector<int32_t> reducible_;
  int32_t root_ = -1;
  int32_t free_ = -1;
  int leaves_ = 0;
};

}  // namespace

int BuildOctreePalette(const Image* source, int colours, Quantized* result) {
  if (!source || source->bpp != 24 || colours < 2 || colours > 256) return 0;
  try {
    result->table.clear();
    if (colours <= 2) {
      result->table = {0x000000, 0xFFFFFF};  // two colours need no tree
    } else {
      Octree tree(colours > 16 ? 8 : 4, colours);
      for (int32_t y = 0; y < source->height; y++) {
        const uint8_t* p = RowAt(source, y);
        for (int32_t x = 0; x < source->width; x++, p += 3) tree.Add(p[2], p[1], p[0]);
      }
      tree.Table(&result->table);
      if (result->table.empty()) result->table.push_back(0);
    }
    auto index = std::make_shared<ColourIndex>();
    index->Build(result->table.data(), static_cast<int>(result->table.size()));
    result->map = [index](const Image* s, Image* out, int32_t begin, int32_t end) {
      MapNearestRows(*index, s, out, begin, end);
    };
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

}  // namespace glanc
