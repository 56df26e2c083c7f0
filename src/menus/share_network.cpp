/*
 * Joins a fixed sentence, whose trailing space separates it from the link, with the link field and
 * passes the result to ShareSheet under the subject.
 */
#include "menus/share_network.h"

#include "platform/core/reflect.h"
#include "platform/services/share_sheet.h"

namespace lr {

void ShareNetwork::shareText() { ShareSheet::share(subject, "Race me on the five-lane road! " + link); }

LR_REFLECT(ShareNetwork, nullptr,
           field("subject", &ShareNetwork::subject),
           field("link", &ShareNetwork::link),
           op("shareText", &ShareNetwork::shareText));

}  // namespace lr
