/*
 * Builds the production channel settings by filling in the compiled-in gateway public key and a
 * factory that makes the network library's connections; the header's time limits keep their
 * defaults.
 */
#include "nexa/channel_settings.h"

#include "nexa/public_key.h"

namespace nexalib {

ChannelSettings DefaultChannelSettings() {
  ChannelSettings settings;
  settings.publicKeyBase64 = kGatewayPublicKeyBase64;
  settings.createConnection = [](net::INetConnect** out, net::INetConnectCallback* callback,
                                 boost::asio::io_context& loop) {
    return net::CreateNetConnect(out, callback, loop);
  };
  return settings;
}

}  // namespace nexalib
