// The program's one growable container: a list that owns its items.
#pragma once

#include <memory>
#include <vector>

namespace glanc {

template <class T>
using PtrList = std::vector<std::unique_ptr<T>>;

// Index of item in list, -1 when absent.
template <class T>
int FindIndex(const PtrList<T>& list, const T* item) {
  for (size_t i = 0; i < list.size(); i++)
    if (list[i].get() == item) return static_cast<int>(i);
  return -1;
}

// Item at index, null outside 0..size-1.
template <class T>
T* ItemAt(const PtrList<T>& list, long index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

}  // namespace glanc
