// "/admin/social-media/connected-accounts": the sample connected accounts, the platforms not yet among them,
// and the disconnect confirmation.
import * as React from 'react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { PageHeader } from '@ui/page-header'
import { SampleNotice } from './SampleNotice'
import { availablePlatforms, sampleConnectedAccounts, type ConnectedAccountCard } from './socialSamples'

export default function ConnectedAccountsPage() {
  const [cards, setCards] = React.useState<ConnectedAccountCard[]>(sampleConnectedAccounts)
  const [removing, setRemoving] = React.useState<ConnectedAccountCard | null>(null)
  const [connecting, setConnecting] = React.useState<string | null>(null)
  const available = availablePlatforms.filter((p) => !cards.some((c) => c.platform === p))

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Connected Accounts"
        line="Manage your social media connections"
        action={<Button onClick={() => setConnecting(available[0] ?? 'Facebook')}>Connect Account</Button>}
      />
      <SampleNotice />
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
        {cards.map((c) => (
          <div key={c.id} className="space-y-2 rounded-lg border border-border bg-card p-4" role="group" aria-label={c.accountName}>
            <div className="flex items-center justify-between">
              <p className="font-semibold">{c.platform}</p>
              <span className="text-xs text-emerald-600">Connected</span>
            </div>
            <p className="font-medium">{c.accountName}</p>
            <p className="text-sm text-muted-foreground">{c.username}</p>
            <p className="text-sm">{`${c.followers} followers`}</p>
            <div className="flex gap-2">
              <Button size="sm" variant="outline">
                Settings
              </Button>
              <Button size="sm" variant="ghost" onClick={() => setRemoving(c)}>
                Disconnect
              </Button>
            </div>
          </div>
        ))}
      </div>
      {available.length > 0 && (
        <section className="space-y-3">
          <h2 className="font-semibold">Available Platforms</h2>
          <div className="flex flex-wrap gap-3">
            {available.map((p) => (
              <Button key={p} variant="outline" onClick={() => setConnecting(p)}>
                {p}
              </Button>
            ))}
          </div>
        </section>
      )}
      <Dialog open={removing !== null} onOpenChange={(o) => !o && setRemoving(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Disconnect Account</DialogTitle>
            <DialogDescription>{`Are you sure you want to disconnect ${removing?.accountName ?? ''} (${removing?.platform ?? ''})? This action cannot be undone.`}</DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button variant="outline" onClick={() => setRemoving(null)}>
              Cancel
            </Button>
            <Button
              variant="destructive"
              onClick={() => {
                setCards((list) => list.filter((c) => c.id !== removing?.id))
                setRemoving(null)
              }}
            >
              Disconnect
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
      <Dialog open={connecting !== null} onOpenChange={(o) => !o && setConnecting(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>{`Connect ${connecting ?? ''} Account`}</DialogTitle>
            <DialogDescription>{`Click the button below to authenticate with ${connecting ?? ''} and connect your account.`}</DialogDescription>
          </DialogHeader>
          <div className="space-y-1 text-sm">
            <p>{`You will be redirected to ${connecting ?? ''} to:`}</p>
            <p>• Authorize access to your account</p>
            <p>• Grant posting permissions</p>
            <p>• Allow reading comments and messages</p>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setConnecting(null)}>
              Cancel
            </Button>
            <Button>Connect Account</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
