/*
 * Builds the shared empty payload on first use, then returns that object.
 */
#include "frame/Payload.h"

const Payload& EmptyPayload() {
    static const Payload empty;
    return empty;
}
