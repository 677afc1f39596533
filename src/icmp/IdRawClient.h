#pragma once

#include "IdRawBase.h"

// The client side of the raw socket: nothing of its own, as in the component family it stands for.
class TIdRawClient : public TIdRawBase {
public:
    TIdRawClient() = default;
};
