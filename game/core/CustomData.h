#pragma once
// What a zone hands to its panel when it shows it. A panel takes the kind it knows
// through As<T>() and ignores any other, which is how a panel tells a stray record
// from its own without a cast it cannot check.

namespace game {

enum class CustomDataKind { Builder, Inventory, Tool };

class CustomData {
public:
    virtual ~CustomData() = default;

    CustomDataKind kind() const { return kind_; }

    // This record as T when it is of T's kind, else nullptr.
    template <class T>
    const T* As() const {
        return kind_ == T::kKind ? static_cast<const T*>(this) : nullptr;
    }
    template <class T>
    T* As() {
        return kind_ == T::kKind ? static_cast<T*>(this) : nullptr;
    }

protected:
    explicit CustomData(CustomDataKind kind) : kind_(kind) {}
    CustomData(const CustomData&) = default;
    CustomData& operator=(const CustomData&) = default;

private:
    CustomDataKind kind_;
};

}  // namespace game
