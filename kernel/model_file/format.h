#pragma once

#include <QByteArrayView>

/// What the readers and writers of model files agree on; see docs/model-files.md.
namespace kib::model_file {

inline constexpr QByteArrayView kMagic = "ZRN0";
inline constexpr QByteArrayView kOlderMagic = "TPF0";

/// In place of a class number.
inline constexpr int kClassRecord = -1;

/// In place of an element number.
inline constexpr int kNoElement = -1;
inline constexpr int kEmbedded = -2;

/// Far beyond any real model, and well within what the stack can walk.
inline constexpr int kDeepestTree = 1000;
inline constexpr int kDeepestEmbedding = 200;

} // namespace kib::model_file
