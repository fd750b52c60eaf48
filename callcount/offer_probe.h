// OfferProbe marks the extent of each offer for the test that checks that an offer takes no lock,
// never waits and allocates nothing (offer_lock_test.cpp, whose build defines
// CALLCOUNT_OFFER_PROBE and the probe's two members). Elsewhere it is empty and costs nothing.
#pragma once

namespace callcount {

#if defined(CALLCOUNT_OFFER_PROBE)
struct OfferProbe {
  OfferProbe() noexcept;
  ~OfferProbe();
  OfferProbe(const OfferProbe&) = delete;
  OfferProbe& operator=(const OfferProbe&) = delete;
};
#else
struct OfferProbe {};
#endif

}  // namespace callcount
