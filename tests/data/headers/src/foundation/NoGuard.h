// No include guard: a second include defines the struct again.
struct Pair {
  int first;
  int second;
};
