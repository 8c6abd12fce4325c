// "/affiliate/profile": the referral code and link, the commission rate and the status.
import * as React from 'react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { fetchAffiliateProfile, selectAffiliate } from './affiliateSlice'

export default function AffiliateProfilePage() {
  const dispatch = useAppDispatch()
  const { profile } = useAppSelector(selectAffiliate)
  const [copied, setCopied] = React.useState(false)
  React.useEffect(() => {
    void dispatch(fetchAffiliateProfile())
  }, [dispatch])
  React.useEffect(() => {
    if (!copied) return
    const timer = setTimeout(() => setCopied(false), 2000)
    return () => clearTimeout(timer)
  }, [copied])

  const copy = async () => {
    if (!profile) return
    try {
      await navigator.clipboard.writeText(profile.referralLink)
      setCopied(true)
      toast.success('Referral link copied')
    } catch {
      toast.error('Could not copy the link')
    }
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="My Profile" line="Your referral link and commission details." />
      {profile && (
        <div className="space-y-4 rounded-lg border p-4">
          <div>
            <p className="text-sm text-muted-foreground">Referral Code</p>
            <p className="font-mono text-lg">{profile.referralCode}</p>
          </div>
          <div>
            <p className="text-sm text-muted-foreground">Referral Link</p>
            <div className="flex gap-2">
              <Input readOnly aria-label="Referral Link" value={profile.referralLink} />
              <Button variant="outline" onClick={() => void copy()}>
                {copied ? 'Copied' : 'Copy'}
              </Button>
            </div>
            <p className="mt-1 text-xs text-muted-foreground">
              Share this link with businesses — when they sign up through it, they're automatically attributed to you.
            </p>
          </div>
          <div>
            <p className="text-sm text-muted-foreground">Commission Rate</p>
            <p>{profile.commissionRate}%</p>
          </div>
          <div>
            <p className="text-sm text-muted-foreground">Status</p>
            <span
              className={`rounded-full px-2 py-0.5 text-xs font-medium ${profile.status === 'active' ? 'bg-green-100 text-green-800' : 'bg-muted text-muted-foreground'}`}
            >
              {profile.status}
            </span>
          </div>
        </div>
      )}
    </div>
  )
}
