#include "unifiedauth/login_turns.h"

bool LoginTurns::BeginOpen() {
  if (open_of_) return false;
  open_of_ = current_;
  return true;
}

bool LoginTurns::TakeOpenReport() {
  if (!open_of_) return false;  // no open of this service is outstanding
  const uint32_t login = *open_of_;
  open_of_.reset();
  return IsCurrent(login);
}
