// Walks a snapshot of the factory's classes taken when it was created.
#pragma once

#include "velkor/component/zeph_factory.h"

namespace zeph {

class CZephCOMEnum final : public base::RefPtrCounted<IZephCOMEnum, base::ThreadSafeRefPolicy> {
 public:
  explicit CZephCOMEnum(CZephCOMFactory::ClassMap snapshot)
      : snapshot_(std::move(snapshot)), cursor_(snapshot_.end()) {}

  bool Next() override;
  CZephCOMObjectRuntimeBase* Current() override;

 private:
  bool started_ = false;
  const CZephCOMFactory::ClassMap snapshot_;
  CZephCOMFactory::ClassMap::const_iterator cursor_;
};

}  // namespace zeph
