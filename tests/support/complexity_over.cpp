// Not built: the complexity check's own case. Its test
// (Code.ComplexityCheckSeesEveryFunction) passes where the check names
// Counter::step and pick, of eleven each, in both halves, and not ten. Each
// is written in a form that pmccabe passes over or misnames, unless the
// check mends the text first.
struct Base {
    virtual ~Base() = default;
    virtual int step(int c) = 0;
};

// What pmccabe read as a function named alignas, and one named struct.
alignas(64) static char buffer[64];

template <typename T> struct __attribute__((packed)) Unaligned {
    T value; // kept apart: clang-format 14 and 19 lay a one-line record out differently
};

struct Counter : Base {
    // Eleven, and marked override.
    int step(int c) override {
        switch (c) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            return 3;
        case 3:
            return 4;
        case 4:
            return 5;
        case 5:
            return 6;
        case 6:
            return 7;
#ifdef _WIN32
        case 7:
            return 8;
#else
        case 8:
            return 9;
#endif
        case 9:
            return 10;
        case 10:
            return 11;
        }
        return 0;
    }
};

// Eleven, with a trailing return type.
template <typename T> static auto pick(T c) -> bool {
    return c == 0 || c == 1 || c == 2 || c == 3 || c == 4 || c == 5 || c == 6 || c == 7 || c == 8 ||
           c == 9 || c == 10;
}

// Ten.
static bool ten(int c) {
    return c == 0 || c == 1 || c == 2 || c == 3 || c == 4 || c == 5 || c == 6 || c == 7 || c == 8 ||
           c == 9;
}

int main() {
    Counter counter;
    return counter.step(buffer[0]) + pick(1) + ten(2);
}
