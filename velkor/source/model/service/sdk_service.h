// The SDK service: binds the library to the host's UI thread and delegate.
// Every object shares the same process-wide state; the object carries none.
#pragma once

#include "uauth/sdk_service.h"
#include "velkor/component/zeph_object.h"

class CSDKService : public zeph::CZephCOMRootObject<zeph::CCOMThreadSafeRefPolicy>,
                    public uauth::ISDKService {
 public:
  static constexpr const char* kClassId = uauth::kSDKServiceClassId;
  static constexpr char kClassName[] = "SDKService";
  static const zeph::InterfaceMapEntry* GetInterfaceMap() {
    return zeph::SingleInterfaceMap<CSDKService, uauth::ISDKService>(uauth::kSDKServiceInterfaceId);
  }

  // Run on the host's UI thread.
  int32_t Init(uauth::ISDKDelegate* delegate) override;
  int32_t Uninit(base::Closure done) override;
};
