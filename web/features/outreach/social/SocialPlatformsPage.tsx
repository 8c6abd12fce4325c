// "/admin/social-platforms": the sample platform accounts with connect, disconnect and posting
// permissions, the staff's posting access, and the guidance for connecting WhatsApp Business.
import * as React from 'react'
import { apiBaseUrl } from '@core/api'
import { selectUser } from '@core/auth/authSlice'
import { useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { PasswordInput } from '@ui/password-input'
import { Switch } from '@ui/switch'
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@ui/tabs'
import { SampleNotice } from './SampleNotice'
import { samplePlatformAccounts, sampleStaff, type PlatformAccount } from './socialSamples'
import { connectAccount, disconnectAccount, toggleStaff, visibleAccounts } from './socialRules'

const META_BUSINESS = 'https://business.facebook.com'

/** The connect form; its fields live only while the dialog is open and go nowhere. */
function ConnectDialog({ account, onClose, onConnect }: { account: PlatformAccount | null; onClose: () => void; onConnect: (a: PlatformAccount) => void }) {
  const [username, setUsername] = React.useState('')
  const [token, setToken] = React.useState('')
  React.useEffect(() => {
    setUsername('')
    setToken('')
  }, [account])
  return (
    <Dialog open={account !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{`Connect ${account?.platform ?? ''} Account`}</DialogTitle>
        </DialogHeader>
        <div className="space-y-3">
          <div className="space-y-1.5">
            <Label htmlFor="social-username">Username or Account ID</Label>
            <Input id="social-username" autoComplete="off" value={username} onChange={(e) => setUsername(e.target.value)} />
          </div>
          <div className="space-y-1.5">
            <Label htmlFor="social-token">Access Token</Label>
            <PasswordInput id="social-token" autoComplete="off" value={token} onChange={(e) => setToken(e.target.value)} />
          </div>
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button onClick={() => account && onConnect(account)}>Connect Account</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

function PermissionsDialog({ account, onClose, onSave }: { account: PlatformAccount | null; onClose: () => void; onSave: (a: PlatformAccount) => void }) {
  const [draft, setDraft] = React.useState<PlatformAccount | null>(account)
  React.useEffect(() => setDraft(account), [account])
  return (
    <Dialog open={account !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{`Manage Permissions — ${account?.platform ?? ''}`}</DialogTitle>
        </DialogHeader>
        {draft && (
          <div className="space-y-4">
            <label className="flex items-center justify-between gap-3 text-sm">
              Allow posting to this account
              <Switch
                aria-label="Allow posting to this account"
                checked={draft.permissions.canPost}
                onCheckedChange={(on) => setDraft({ ...draft, permissions: { ...draft.permissions, canPost: on } })}
              />
            </label>
            <div className="space-y-2">
              <p className="text-sm font-medium">Staff members who can post</p>
              {sampleStaff.map((s) => (
                <label key={s.id} className="flex items-center justify-between gap-3 text-sm">
                  {`${s.name} (${s.role})`}
                  <Switch
                    aria-label={`${s.name} (${s.role})`}
                    checked={draft.permissions.staffIds.includes(s.id)}
                    onCheckedChange={(on) => setDraft(toggleStaff(draft, s.id, on))}
                  />
                </label>
              ))}
            </div>
          </div>
        )}
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button onClick={() => draft && onSave(draft)}>Save Permissions</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

function WhatsAppGuideDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const webhook = `${apiBaseUrl}/whatsapp/webhook`
  const steps: [string, string][] = [
    ['Create a Meta Business Account', "Set up your business account on Meta's business site."],
    ['Apply for WhatsApp Business API', 'From Meta Business Manager, create a WhatsApp Business app and get your Phone Number ID and Access Token.'],
    ['Configure server credentials', 'Add WHATSAPP_TOKEN, WHATSAPP_PHONE_ID, and WHATSAPP_VERIFY_TOKEN to your backend environment variables.'],
    ['Point webhook to your server', `Set the webhook address to ${webhook}`],
  ]
  return (
    <Dialog open={open} onOpenChange={(o) => !o && onClose()}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>Connect WhatsApp Business</DialogTitle>
        </DialogHeader>
        <p className="text-sm text-muted-foreground">WhatsApp Business API requires server-side configuration. Follow these steps to get started.</p>
        <ol className="space-y-3">
          {steps.map(([title, text], i) => (
            <li key={title} className="flex gap-3 text-sm">
              <span className="flex size-6 shrink-0 items-center justify-center rounded-full bg-primary text-xs text-primary-foreground">{i + 1}</span>
              <span>
                <span className="block font-medium">{title}</span>
                <span className="text-muted-foreground">{text}</span>
              </span>
            </li>
          ))}
        </ol>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Close
          </Button>
          <Button onClick={() => window.open(META_BUSINESS, '_blank', 'noopener,noreferrer')}>Open Meta Business</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

export default function SocialPlatformsPage() {
  const user = useAppSelector(selectUser)
  const [accounts, setAccounts] = React.useState<PlatformAccount[]>(samplePlatformAccounts)
  const [connecting, setConnecting] = React.useState<PlatformAccount | null>(null)
  const [editing, setEditing] = React.useState<PlatformAccount | null>(null)
  const [guide, setGuide] = React.useState(false)
  const shown = visibleAccounts(user, accounts)
  const connected = shown.filter((a) => a.connected)

  const replace = (next: PlatformAccount) => setAccounts((list) => list.map((a) => (a.id === next.id ? next : a)))

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Social Platforms" line="Connect and manage your social media accounts" />
      <SampleNotice />
      <Tabs defaultValue="accounts">
        <TabsList>
          <TabsTrigger value="accounts">Connected Accounts</TabsTrigger>
          <TabsTrigger value="access">Staff Posting Access</TabsTrigger>
        </TabsList>
        <TabsContent value="accounts">
          <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
            {shown.map((a) => (
              <div key={a.id} className="space-y-2 rounded-lg border border-border bg-card p-4" role="group" aria-label={a.platform}>
                <div className="flex items-center justify-between">
                  <p className="font-semibold">{a.platform}</p>
                  <span className={a.connected ? 'text-xs text-emerald-600' : 'text-xs text-muted-foreground'}>{a.connected ? 'Connected' : 'Disconnected'}</span>
                </div>
                <p className="text-sm text-muted-foreground">{a.username || '—'}</p>
                {a.connected && (
                  <>
                    <p className="text-sm">{`${a.followers.toLocaleString()} followers`}</p>
                    <p className="text-xs text-muted-foreground">{`Last post: ${a.lastPost || '—'}`}</p>
                  </>
                )}
                <div className="flex gap-2">
                  {a.connected ? (
                    <>
                      <Button size="sm" variant="outline" onClick={() => setEditing(a)}>
                        Permissions
                      </Button>
                      <Button size="sm" variant="ghost" onClick={() => setAccounts((list) => disconnectAccount(list, a.id))}>
                        Disconnect
                      </Button>
                    </>
                  ) : (
                    <Button size="sm" onClick={() => (a.platform === 'WhatsApp' ? setGuide(true) : setConnecting(a))}>
                      Connect
                    </Button>
                  )}
                </div>
              </div>
            ))}
          </div>
        </TabsContent>
        <TabsContent value="access">
          <div className="rounded-lg border border-border bg-card p-4">
            <h2 className="font-semibold">Staff Posting Permissions</h2>
            <p className="mb-4 text-sm text-muted-foreground">Grant staff access to post to your connected social media platforms</p>
            {connected.length === 0 ? (
              <p className="text-sm text-muted-foreground">No connected accounts yet.</p>
            ) : (
              <div className="space-y-3">
                {sampleStaff.map((s) => (
                  <div key={s.id} className="flex flex-wrap items-center justify-between gap-3">
                    <span className="text-sm">{`${s.name} (${s.role})`}</span>
                    <div className="flex gap-4">
                      {connected.map((a) => (
                        <label key={a.id} className="flex items-center gap-2 text-xs">
                          {a.platform}
                          <Switch
                            aria-label={`${s.name} posts to ${a.platform}`}
                            checked={a.permissions.staffIds.includes(s.id)}
                            onCheckedChange={(on) => replace(toggleStaff(a, s.id, on))}
                          />
                        </label>
                      ))}
                    </div>
                  </div>
                ))}
              </div>
            )}
          </div>
        </TabsContent>
      </Tabs>
      <ConnectDialog
        account={connecting}
        onClose={() => setConnecting(null)}
        onConnect={(a) => {
          setAccounts((list) => connectAccount(list, a.id))
          setConnecting(null)
        }}
      />
      <PermissionsDialog
        account={editing}
        onClose={() => setEditing(null)}
        onSave={(a) => {
          replace(a)
          setEditing(null)
        }}
      />
      <WhatsAppGuideDialog open={guide} onClose={() => setGuide(false)} />
    </div>
  )
}
