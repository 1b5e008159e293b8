// Holds the calling thread, and every thread it starts, to file permissions even when the
// tests run as root: the capabilities that pass over them leave its effective set for the
// object's life. Without them (an ordinary user) it changes nothing.
#pragma once

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tolvin::testing {

class WithoutFileAccessOverride {
public:
    WithoutFileAccessOverride()
    {
        EXPECT_EQ(::syscall(SYS_capget, &m_header, m_saved), 0);
        __user_cap_data_struct limited[2] = { m_saved[0], m_saved[1] };
        limited[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        EXPECT_EQ(::syscall(SYS_capset, &m_header, limited), 0);
    }
    ~WithoutFileAccessOverride() { ::syscall(SYS_capset, &m_header, m_saved); }
    WithoutFileAccessOverride(const WithoutFileAccessOverride&) = delete;
    WithoutFileAccessOverride& operator=(const WithoutFileAccessOverride&) = delete;

private:
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct m_saved[2] {};
};

} // namespace tolvin::testing
