// SPDX-License-Identifier: GPL-3.0-or-later
#include "ola_output.h"

namespace brxola {

OlaOutput::OlaOutput(const OlaSettings &settings, uint16_t port)
    : settings_(settings), link_(std::make_unique<OlaLink>(port))
{
}

OlaOutput::~OlaOutput() { stop(); }

void OlaOutput::channel(int32_t channel, uint8_t value)
{
    if (!digits_.set(channel, value) || stopped_)
        return;
    digits_.toSlots(settings_.startAddress, settings_.values, scratch_);
    if (haveFrame_ && scratch_ == handed_)
        return; // unchanged: olad keeps what it has
    handed_ = scratch_;
    haveFrame_ = true;
    handOver();
}

void OlaOutput::apply(const OlaSettings &settings)
{
    if (stopped_)
        return;
    const OlaSettings old = settings_;
    settings_ = settings;
    if (!haveFrame_)
        return;
    if (old.universe != settings.universe)
        link_->darken(unsigned(old.universe), DarkFrame(old.startAddress));
    digits_.toSlots(settings_.startAddress, settings_.values, handed_);
    handOver();
}

void OlaOutput::requestUniverses()
{
    if (!stopped_)
        link_->requestUniverses();
}

void OlaOutput::stop()
{
    if (stopped_)
        return;
    stopped_ = true;
    if (haveFrame_)
        link_->send(unsigned(settings_.universe), DarkFrame(settings_.startAddress));
    link_->stop();
}

OutputStatus OlaOutput::status() const { return {link_->status(), settings_}; }

void OlaOutput::handOver() { link_->send(unsigned(settings_.universe), handed_); }

} // namespace brxola
