#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

#include "SampleMembers.h"
#include "loopback/LoopbackService.h"

// The pages of the sample service. One address serves both of the service's hosts: the main
// site answers "/<domain>", the mini-homepage host everything under "/pims/". Pages are in
// CP949, as the service sends them. Answer() only reads, so a service may call it from several
// threads at once.
class TSampleSite {
 public:
  TSampleSite();
  explicit TSampleSite(std::vector<TSampleMember> Members);

  // The answer to one request target (path and query, as requested).
  TCannedAnswer Answer(const QByteArray& Target) const;

  const std::vector<TSampleMember>& Members() const { return FMembers; }

 private:
  const TSampleMember* MemberOfTid(const QString& TID) const;
  const TSampleMember* MemberOfDomain(const QString& Domain) const;

  std::vector<TSampleMember> FMembers;
  // Places in FMembers, so that a site of 10,000 members answers as fast as one of seven.
  QHash<QString, size_t> FByTid;
  QHash<QString, size_t> FByDomain;  // lower case: the main site reads a domain so
};
