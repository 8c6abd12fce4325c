// "/admin/ecommerce-integrations": the online stores a business may connect, by the platform's sign-in or
// by credentials; each connected store's sync target, Sync Now and Disconnect. The server does all store
// communication; the page only configures it.
import * as React from 'react'
import { CheckCircle2Icon, Loader2Icon, PlugIcon, RefreshCwIcon, StoreIcon } from 'lucide-react'
import { useLocation, useNavigate } from 'react-router'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { windowNav } from '@core/windowNav'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Field } from '@ui/field'
import { trustedAuthUrl } from '@ui/googleSheetsSlice'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { PasswordInput } from '@ui/password-input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { allowedConsentOrigins } from '@ui/sheet-connection'
import { Skeletons } from '@ui/skeletons'
import { cn } from '@ui/utils'
import { arrivalOf, shownPlatforms, syncTargetLabels, targetChange, type EcommercePlatform } from './ecommercePlatforms'
import {
  connectPlatform,
  disconnectPlatform,
  fetchAllowedPlatforms,
  fetchAuthUrl,
  fetchConnections,
  fetchProjectChoices,
  fetchSyncTargets,
  selectEcommerce,
  setSyncTarget,
  syncPlatform,
  type EcommerceConnection,
} from './ecommerceSlice'

const failureText = (payload: unknown, fallback: string) => (typeof payload === 'string' && payload ? payload : fallback)

function OAuthDialog({ platform, onClose }: { platform: EcommercePlatform | null; onClose: () => void }) {
  const [shop, setShop] = React.useState('')
  const [working, setWorking] = React.useState(false)
  React.useEffect(() => setShop(''), [platform])
  if (!platform) return null
  const authorize = async () => {
    setWorking(true)
    try {
      const url = await fetchAuthUrl(platform.id, shop)
      if (!trustedAuthUrl(url, allowedConsentOrigins())) throw new Error('Failed to initiate OAuth')
      windowNav.assign(url)
    } catch (e) {
      toast.error(e instanceof Error && e.message ? e.message : 'Failed to initiate OAuth')
      onClose()
    } finally {
      setWorking(false)
    }
  }
  const blocked = platform.shopField?.required === true && !shop.trim()
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Connect {platform.name}</DialogTitle>
          <DialogDescription>{platform.description}</DialogDescription>
        </DialogHeader>
        {platform.shopField && (
          <Field id="ecommerce-shop" label={platform.shopField.label}>
            <Input
              id="ecommerce-shop"
              value={shop}
              placeholder={platform.shopField.placeholder}
              onChange={(e) => setShop(e.target.value)}
            />
          </Field>
        )}
        <p className="text-sm text-muted-foreground">
          You'll be redirected to {platform.name} to authorize access. After approving, you'll be brought back here
          automatically.
        </p>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={working || blocked} onClick={() => void authorize()}>
            {working ? 'Redirecting…' : `Authorize with ${platform.name}`}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

function CredentialsDialog({
  platform,
  connection,
  onClose,
}: {
  platform: EcommercePlatform | null
  connection: EcommerceConnection | undefined
  onClose: () => void
}) {
  const dispatch = useAppDispatch()
  const [values, setValues] = React.useState<Record<string, string>>({})
  const [saving, setSaving] = React.useState(false)
  React.useEffect(() => {
    setValues(platform ? Object.fromEntries(platform.fields.map((f) => [f.key, f.key === 'storeUrl' ? (connection?.storeUrl ?? '') : ''])) : {})
  }, [platform, connection])
  if (!platform) return null
  const save = async () => {
    setSaving(true)
    const result = await dispatch(connectPlatform({ platformId: platform.id, credentials: values }))
    setSaving(false)
    if (connectPlatform.fulfilled.match(result)) {
      toast.success(`${platform.name} connected successfully!`)
      onClose()
    } else {
      toast.error(failureText(result.payload, 'Failed to connect platform'))
    }
  }
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Connect {platform.name}</DialogTitle>
          <DialogDescription>{platform.description}</DialogDescription>
        </DialogHeader>
        <div className="grid gap-3">
          {platform.fields.map((f) => {
            const id = `ecommerce-${f.key}`
            const props = {
              id,
              value: values[f.key] ?? '',
              placeholder: f.placeholder,
              autoComplete: 'off',
              onChange: (e: React.ChangeEvent<HTMLInputElement>) => setValues((v) => ({ ...v, [f.key]: e.target.value })),
            }
            return (
              <Field key={f.key} id={id} label={f.label}>
                {f.secret ? <PasswordInput {...props} /> : <Input {...props} />}
              </Field>
            )
          })}
        </div>
        <p className="text-sm text-muted-foreground">
          Credentials are verified against your store before saving. Once connected, choose a sync target below to start
          syncing.
        </p>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={saving} onClick={() => void save()}>
            {saving ? 'Saving…' : connection ? 'Update Connection' : 'Connect'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

function SyncTargetChoice({ platform, connection }: { platform: EcommercePlatform; connection: EcommerceConnection }) {
  const dispatch = useAppDispatch()
  const { availableSyncTargets, projects } = useAppSelector(selectEcommerce)
  const [chosen, setChosen] = React.useState<string>(connection.syncTarget ?? '')
  React.useEffect(() => setChosen(connection.syncTarget ?? ''), [connection.syncTarget])
  if (availableSyncTargets.length === 0) {
    return (
      <p className="text-xs text-muted-foreground">
        This business needs POS/Inventory or Finance &amp; Projects permissions before sync can be configured.
      </p>
    )
  }
  const send = async (syncTarget: string, projectId?: string) => {
    const change = targetChange(platform.id, syncTarget, projectId)
    if (!change) return
    const result = await dispatch(setSyncTarget(change))
    if (setSyncTarget.fulfilled.match(result)) toast.success('Sync target updated')
    else toast.error(failureText(result.payload, 'Failed to update sync target'))
  }
  const openProjects = projects.filter((p) => (p.status !== 'Completed' && p.status !== 'Cancelled') || p.id === connection.projectId)
  return (
    <div className="grid gap-2">
      <span className="text-xs font-medium text-muted-foreground">Sync orders into</span>
      <Select
        value={chosen}
        onValueChange={(v) => {
          setChosen(v)
          void send(v)
        }}
      >
        <SelectTrigger className="w-full" aria-label={`Sync target for ${platform.name}`}>
          <SelectValue placeholder="Choose a sync target…" />
        </SelectTrigger>
        <SelectContent>
          {availableSyncTargets.map((t) => (
            <SelectItem key={t} value={t}>
              {syncTargetLabels[t] ?? t}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
      {availableSyncTargets.includes('project_income') && (
        <Select
          value={connection.syncTarget === 'project_income' ? (connection.projectId ?? '') : ''}
          onValueChange={(v) => void send('project_income', v)}
        >
          <SelectTrigger className="w-full" aria-label={`Project for ${platform.name}`}>
            <SelectValue placeholder="…and pick a Project for Project Income" />
          </SelectTrigger>
          <SelectContent>
            {openProjects.map((p) => (
              <SelectItem key={p.id} value={p.id}>
                {p.name}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      )}
    </div>
  )
}

function PlatformCard({
  platform,
  connection,
  onConnect,
  onDisconnect,
}: {
  platform: EcommercePlatform
  connection: EcommerceConnection | undefined
  onConnect: () => void
  onDisconnect: () => void
}) {
  const dispatch = useAppDispatch()
  const { syncing } = useAppSelector(selectEcommerce)
  const connected = connection !== undefined
  const oauth = platform.auth === 'oauth'
  const syncNow = async () => {
    const result = await dispatch(syncPlatform(platform.id))
    if (syncPlatform.fulfilled.match(result)) toast.success('Sync complete')
    else toast.error(failureText(result.payload, 'Sync failed'))
  }
  return (
    <article
      aria-label={platform.name}
      className={cn('flex flex-col gap-3 rounded-lg border bg-card p-4', connected && 'border-green-500')}
    >
      <div className="flex items-start gap-3">
        <StoreIcon className="mt-0.5 size-6 text-muted-foreground" aria-hidden />
        <div className="min-w-0 flex-1">
          <h2 className="font-semibold">{platform.name}</h2>
          {connection && <p className="truncate text-xs text-muted-foreground">{connection.storeUrl}</p>}
        </div>
        {connected ? (
          <span className="inline-flex items-center gap-1 rounded-full bg-green-100 px-2 py-0.5 text-xs font-medium text-green-800">
            <CheckCircle2Icon className="size-3" aria-hidden />
            Connected
          </span>
        ) : (
          <span className="text-xs text-muted-foreground">Not connected</span>
        )}
      </div>
      <p className="text-sm text-muted-foreground">{platform.description}</p>
      {platform.needsApproval ? (
        <p className="text-xs text-amber-700">
          New integration — requires your business to complete {platform.name}'s developer/partner approval first;
          connecting will fail with "not configured" until then.
        </p>
      ) : (
        oauth && !connected && <p className="text-xs text-muted-foreground">Connects via secure OAuth — no API keys needed</p>
      )}
      {connection && (
        <div className="grid gap-2">
          {connection.lastSyncAt && (
            <p className="text-xs text-muted-foreground">Last sync: {new Date(connection.lastSyncAt).toLocaleString()}</p>
          )}
          {connection.lastSyncError && <p className="text-xs text-red-600">Last sync failed: {connection.lastSyncError}</p>}
          {platform.id === 'googleshopping' ? (
            <p className="text-xs text-muted-foreground">
              Sync publishes your active product catalog to Google Shopping — there's no order sync for this platform.
            </p>
          ) : (
            <SyncTargetChoice platform={platform} connection={connection} />
          )}
        </div>
      )}
      <div className="mt-auto flex flex-wrap gap-2">
        {connected ? (
          <>
            <Button size="sm" disabled={syncing === platform.id} onClick={() => void syncNow()}>
              {syncing === platform.id ? <Loader2Icon className="animate-spin" /> : <RefreshCwIcon />}
              Sync Now
            </Button>
            <Button size="sm" variant="outline" onClick={onConnect}>
              {oauth ? 'Reconnect' : 'Update'}
            </Button>
            <Button size="sm" variant="destructive" onClick={onDisconnect}>
              Disconnect
            </Button>
          </>
        ) : (
          <Button size="sm" onClick={onConnect}>
            <PlugIcon />
            {oauth ? `Connect with ${platform.name}` : 'Connect'}
          </Button>
        )}
      </div>
    </article>
  )
}

export default function EcommerceIntegrationsPage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const location = useLocation()
  const { connections, allowedPlatforms, loading, disconnecting } = useAppSelector(selectEcommerce)
  const [oauthOf, setOauthOf] = React.useState<EcommercePlatform | null>(null)
  const [credentialsOf, setCredentialsOf] = React.useState<EcommercePlatform | null>(null)
  const [removing, setRemoving] = React.useState<EcommercePlatform | null>(null)
  const arrival = React.useRef(arrivalOf(location.search))

  React.useEffect(() => {
    void dispatch(fetchConnections())
    void dispatch(fetchSyncTargets())
    void dispatch(fetchAllowedPlatforms())
    void dispatch(fetchProjectChoices())
  }, [dispatch])

  // The platform's sign-in comes back here with ?connected= or ?error=, read once.
  React.useEffect(() => {
    const a = arrival.current
    if (!a) return
    arrival.current = null
    if (a.kind === 'success') {
      toast.success(a.text)
      void dispatch(fetchConnections())
    } else {
      toast.error(a.text)
    }
    void navigate(location.pathname, { replace: true })
  }, [dispatch, navigate, location.pathname])

  const shown = shownPlatforms(
    allowedPlatforms,
    connections.map((c) => c.platform),
  )
  const connectionOf = (id: string) => connections.find((c) => c.platform === id)

  const disconnect = async () => {
    if (!removing) return
    const result = await dispatch(disconnectPlatform(removing.id))
    if (disconnectPlatform.fulfilled.match(result)) toast.success('Platform disconnected')
    else toast.error(failureText(result.payload, 'Failed to disconnect platform'))
    setRemoving(null)
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Ecommerce Integrations"
        line="Connect your online stores to sync products, orders, and inventory automatically."
      />
      {loading ? (
        <Skeletons count={8} layout="grid gap-4 sm:grid-cols-2 xl:grid-cols-3" block="h-48 rounded-lg" />
      ) : shown.length === 0 ? (
        <p className="rounded-lg border p-6 text-sm text-muted-foreground">
          Your business doesn't have permission to connect any store platforms yet. Ask your Super Admin to grant access.
        </p>
      ) : (
        <div className="grid gap-4 sm:grid-cols-2 xl:grid-cols-3">
          {shown.map((p) => (
            <PlatformCard
              key={p.id}
              platform={p}
              connection={connectionOf(p.id)}
              onConnect={() => (p.auth === 'oauth' ? setOauthOf(p) : setCredentialsOf(p))}
              onDisconnect={() => setRemoving(p)}
            />
          ))}
        </div>
      )}
      <OAuthDialog platform={oauthOf} onClose={() => setOauthOf(null)} />
      <CredentialsDialog
        platform={credentialsOf}
        connection={credentialsOf ? connectionOf(credentialsOf.id) : undefined}
        onClose={() => setCredentialsOf(null)}
      />
      <DeleteDialog
        open={removing !== null}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void disconnect()}
        title="Disconnect Platform"
        confirmLabel="Disconnect"
        loading={disconnecting !== null}
        description={
          <>
            Disconnect <strong>{removing?.name}</strong>? This will remove all stored credentials.
          </>
        }
      />
    </div>
  )
}
