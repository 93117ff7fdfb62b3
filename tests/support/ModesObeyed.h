#pragma once
// Root reads and enters every folder whatever its modes. For the life of a
// ModesObeyed it obeys them as any other account does: the override of
// folder and file modes is taken from its effective capabilities (and given
// back after), so a folder made 0000 can't be entered, even by its owner.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace trtest {

class ModesObeyed {
public:
    ModesObeyed() {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~ModesObeyed() {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    ModesObeyed(const ModesObeyed &) = delete;
    ModesObeyed &operator=(const ModesObeyed &) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

} // namespace trtest
