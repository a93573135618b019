#include "engine/core/SmallPool.h"

#include <memory>
#include <new>
#include <vector>

namespace eng {

namespace {
// A size-class pool: 16-byte classes up to 2 KiB, carved from 64 KiB blocks that
// are kept for reuse. Larger components use the global heap. Single-threaded, like
// all game code.
class Pools {
public:
    static constexpr std::size_t kGranule = 16, kMaxSize = 2048, kBlock = 64 * 1024;
    void* Allocate(std::size_t size) {
        if (size > kMaxSize) return ::operator new(size);
        std::size_t cls = (size + kGranule - 1) / kGranule;
        Class& c = classes_[cls];
        if (c.free) {
            Node* n = c.free;
            c.free = n->next;
            return n;
        }
        std::size_t bytes = cls * kGranule;
        if (c.left < bytes) {
            blocks_.push_back(std::make_unique<Slot[]>(kBlock / sizeof(Slot)));
            c.next = reinterpret_cast<unsigned char*>(blocks_.back().get());
            c.left = kBlock;
        }
        void* p = c.next;
        c.next += bytes;
        c.left -= bytes;
        return p;
    }
    void Free(void* p, std::size_t size) {
        if (!p) return;
        if (size > kMaxSize) {
            ::operator delete(p);
            return;
        }
        Class& c = classes_[(size + kGranule - 1) / kGranule];
        auto* n = static_cast<Node*>(p);
        n->next = c.free;
        c.free = n;
    }

private:
    struct Node {
        Node* next;
    };
    struct alignas(16) Slot {
        unsigned char bytes[16];
    };
    struct Class {
        Node* free = nullptr;
        unsigned char* next = nullptr;
        std::size_t left = 0;
    };
    Class classes_[kMaxSize / kGranule + 1];
    std::vector<std::unique_ptr<Slot[]>> blocks_;
};

Pools& Get() {
    static Pools* pools = new Pools;  // never destroyed: objects may outlive other statics
    return *pools;
}
}  // namespace

void* SmallPool::Allocate(std::size_t size) { return Get().Allocate(size); }
void SmallPool::Free(void* p, std::size_t size) noexcept { Get().Free(p, size); }

}  // namespace eng
