#pragma once
// What a component or record header needs to declare that it describes itself:
//   static void Describe(eng::ClassBuilder<X>& c);   // defined in X.cpp, see ComponentRegistry.h

namespace eng {
template <class T>
class ClassBuilder;
}  // namespace eng
