#pragma once
// A key only class T can make: a public member that takes Badge<T> is callable from T alone.
namespace zv {

template <class T>
class Badge {
    friend T;
    constexpr Badge() = default;
};

}  // namespace zv
