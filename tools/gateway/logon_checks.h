#pragma once

// What a well-formed logon request carries, field by field, as the account service checks
// it before it looks at the account. A request that fails is answered with the
// bad-request result, so that a client field that goes wrong shows in every test.

#include "unifiedauth/logon_records.h"

namespace gateway {

bool WellFormed(const logon::LogonRequest<logon::LoginReq>& request);
bool WellFormed(const logon::LogonRequest<logon::Login2Req>& request);
bool WellFormed(const logon::LogonRequest<logon::AuthDataReq>& request);
bool WellFormed(const logon::LogonRequest<logon::BizTokenReq>& request);

}  // namespace gateway
