// "/super-admin/settings": the platform-wide settings: system switches, the announcement, the Android
// app's link, the sign-in token lifetime and the e-mail texts the server sends.
import * as React from 'react'
import { RefreshCwIcon, SaveIcon, SmartphoneIcon, ShieldIcon, SettingsIcon, MailIcon } from 'lucide-react'
import { toast } from 'sonner'
import { apiFetch, uploadFile } from '@core/api'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Skeletons } from '@ui/skeletons'
import { Switch } from '@ui/switch'
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@ui/tabs'
import { Textarea } from '@ui/textarea'
import {
  cardOf,
  isWebLink,
  lifetimeMinutes,
  lifetimePresets,
  lifetimeText,
  mergeSettings,
  templateLabel,
  validLifetime,
  type PlatformSetting,
} from './platformSettingsRules'
import { fetchPlatformSettings, savePlatformSettings, selectPlatformSettingsState } from './platformSettingsSlice'

const switches: { name: string; label: string; hint: string }[] = [
  { name: 'maintenance_mode', label: 'Maintenance Mode', hint: 'Disable all business logins' },
  { name: 'announcement_enabled', label: 'Global Announcement', hint: 'Show banner to all users' },
  { name: 'notifications_enabled', label: 'Push Notifications', hint: 'Send push notifications to users' },
]

function Card({ title, icon, children }: { title: string; icon: React.ReactNode; children: React.ReactNode }) {
  return (
    <section aria-label={title} className="space-y-4 rounded-lg border border-border bg-card p-5 text-card-foreground">
      <h2 className="flex items-center gap-2 font-semibold">
        {icon}
        {title}
      </h2>
      {children}
    </section>
  )
}

export default function PlatformSettingsPage() {
  const dispatch = useAppDispatch()
  const { settings, loading } = useAppSelector(selectPlatformSettingsState)
  const [form, setForm] = React.useState<PlatformSetting[]>(() => mergeSettings([]))
  const [saving, setSaving] = React.useState(false)
  const [uploading, setUploading] = React.useState(false)
  const [removing, setRemoving] = React.useState(false)
  const picker = React.useRef<HTMLInputElement>(null)

  React.useEffect(() => {
    void dispatch(fetchPlatformSettings())
  }, [dispatch])
  React.useEffect(() => {
    if (settings.length) setForm(mergeSettings(settings))
  }, [settings])

  const value = (name: string) => form.find((s) => s.settingName === name)?.value ?? ''
  const setValue = (name: string, next: string) => setForm((list) => list.map((s) => (s.settingName === name ? { ...s, value: next } : s)))
  const describe = (name: string) => form.find((s) => s.settingName === name)?.description

  async function save() {
    const lifetime = value('token_lifetime_minutes')
    if (!validLifetime(lifetime)) {
      toast.error('Failed to save settings: the token lifetime must be a whole number of minutes from 1 to 525600')
      return
    }
    const link = value('apk_download_url')
    if (link && !isWebLink(link)) {
      toast.error('Failed to save settings: the APK address must start with http:// or https://')
      return
    }
    setSaving(true)
    const result = await dispatch(savePlatformSettings(form))
    setSaving(false)
    if (savePlatformSettings.fulfilled.match(result)) toast.success('Settings saved successfully')
    else toast.error(`Failed to save settings: ${result.payload || 'Unknown error'}`)
  }

  async function upload(file: File) {
    setUploading(true)
    try {
      const res = await uploadFile('/super-admin/platform-settings/upload-apk', file)
      const body = (await res.json().catch(() => null)) as { data?: { url?: string } } | null
      if (!res.ok || !body?.data?.url) throw new Error('upload failed')
      setValue('apk_download_url', body.data.url)
      toast.success('APK uploaded successfully')
    } catch {
      toast.error('APK upload failed')
    } finally {
      setUploading(false)
      if (picker.current) picker.current.value = ''
    }
  }

  async function removeApk() {
    if (!window.confirm('Remove the current APK download link?')) return
    setRemoving(true)
    try {
      const res = await apiFetch('/super-admin/platform-settings/apk', { method: 'DELETE' })
      if (!res.ok) throw new Error('remove failed')
      setValue('apk_download_url', '')
      toast.success('APK removed')
    } catch {
      toast.error('Failed to remove APK')
    } finally {
      setRemoving(false)
    }
  }

  const apk = value('apk_download_url')
  const lifetime = value('token_lifetime_minutes')
  const current = lifetimeMinutes(lifetime)
  const emails = form.filter((s) => cardOf(s.settingName) === 'email')

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Platform Settings</h1>
          <p className="mt-1 text-sm text-muted-foreground">Platform-wide rules and the texts the server sends</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" onClick={() => void dispatch(fetchPlatformSettings())}>
            <RefreshCwIcon className={`size-4 ${loading ? 'animate-spin' : ''}`} aria-hidden /> Refresh
          </Button>
          <Button onClick={() => void save()} disabled={saving}>
            <SaveIcon className="size-4" aria-hidden /> Save Changes
          </Button>
        </div>
      </div>

      {loading && settings.length === 0 ? (
        <Skeletons count={3} block="h-40 rounded-lg bg-muted" />
      ) : (
        <Tabs defaultValue="general">
          <TabsList>
            <TabsTrigger value="general">General Settings</TabsTrigger>
            <TabsTrigger value="email">Email Templates</TabsTrigger>
          </TabsList>
          <TabsContent value="general" className="space-y-6">
            <Card title="System Settings" icon={<SettingsIcon className="size-4" aria-hidden />}>
              {switches.map((s) => (
                <div key={s.name} className="flex items-center justify-between gap-4">
                  <div>
                    <Label htmlFor={s.name}>{s.label}</Label>
                    <p className="text-sm text-muted-foreground">{s.hint}</p>
                    <p className="text-xs text-muted-foreground">{describe(s.name)}</p>
                  </div>
                  <Switch
                    id={s.name}
                    aria-label={s.label}
                    checked={value(s.name) === 'true'}
                    onCheckedChange={(on) => setValue(s.name, on ? 'true' : 'false')}
                  />
                </div>
              ))}
              <div className="space-y-1">
                <Label htmlFor="announcement_text">Announcement Text</Label>
                <p className="text-sm text-muted-foreground">Text shown in the global announcement banner when enabled</p>
                <Textarea
                  id="announcement_text"
                  rows={3}
                  placeholder="Enter announcement text…"
                  value={value('announcement_text')}
                  onChange={(e) => setValue('announcement_text', e.target.value)}
                />
                <p className="text-xs text-muted-foreground">{describe('announcement_text')}</p>
              </div>
            </Card>

            <Card title="Mobile App" icon={<SmartphoneIcon className="size-4" aria-hidden />}>
              <p className="text-sm text-muted-foreground">
                Users download the Android app from the landing page and the portal sidebar. A "Coming Soon" badge shows while no APK is set.
              </p>
              <input
                ref={picker}
                type="file"
                accept=".apk"
                aria-label="APK file"
                className="hidden"
                onChange={(e) => {
                  const file = e.target.files?.[0]
                  if (file) void upload(file)
                }}
              />
              {apk ? (
                <div className="space-y-3">
                  <p className="font-medium text-green-700 dark:text-green-400">APK Available</p>
                  {isWebLink(apk) ? (
                    <a href={apk} target="_blank" rel="noopener noreferrer" className="break-all text-sm text-primary underline">
                      {apk}
                    </a>
                  ) : (
                    <p className="break-all text-sm text-muted-foreground">{apk}</p>
                  )}
                  <div className="flex gap-2">
                    <Button variant="outline" disabled={uploading} onClick={() => picker.current?.click()}>
                      {uploading ? 'Uploading…' : 'Replace APK'}
                    </Button>
                    <Button variant="outline" disabled={removing} onClick={() => void removeApk()}>
                      {removing ? 'Removing…' : 'Remove APK'}
                    </Button>
                  </div>
                </div>
              ) : (
                <div className="space-y-3">
                  <p className="font-medium">No APK uploaded</p>
                  <p className="text-sm text-muted-foreground">Users see "Coming Soon" until an APK is uploaded.</p>
                  <Button variant="outline" disabled={uploading} onClick={() => picker.current?.click()}>
                    {uploading ? 'Uploading…' : 'Upload APK'}
                  </Button>
                  <div className="space-y-1">
                    <Label htmlFor="apk_download_url">Or paste a direct download URL</Label>
                    <Input
                      id="apk_download_url"
                      placeholder="https://…"
                      value={apk}
                      onChange={(e) => setValue('apk_download_url', e.target.value)}
                    />
                    <p className="text-xs text-muted-foreground">Save changes after pasting a URL.</p>
                  </div>
                </div>
              )}
            </Card>

            <Card title="Security & Sessions" icon={<ShieldIcon className="size-4" aria-hidden />}>
              <p className="text-sm text-muted-foreground">
                Control how long users stay logged in. When you change this, any token older than the new limit is immediately rejected on
                the next API call — users are forced back to the login page.
              </p>
              <p data-testid="lifetime-current" className="font-medium">
                Current: {lifetimeText(lifetime)}
              </p>
              <div>
                <p className="mb-2 text-sm font-medium">Quick Presets</p>
                <div className="flex flex-wrap gap-2">
                  {lifetimePresets.map((p) => (
                    <Button
                      key={p.minutes}
                      size="sm"
                      variant={current === p.minutes ? 'default' : 'outline'}
                      aria-pressed={current === p.minutes}
                      onClick={() => setValue('token_lifetime_minutes', String(p.minutes))}
                    >
                      {p.label}
                    </Button>
                  ))}
                </div>
              </div>
              <div className="space-y-1">
                <Label htmlFor="token_lifetime_minutes">
                  Custom Value <span className="text-muted-foreground">(minutes)</span>
                </Label>
                <Input
                  id="token_lifetime_minutes"
                  type="number"
                  min={1}
                  placeholder="e.g. 480"
                  className="max-w-48"
                  value={lifetime}
                  onChange={(e) => setValue('token_lifetime_minutes', e.target.value)}
                />
                <p className="text-xs text-muted-foreground">Minimum 1 minute. The change takes effect within ~30 seconds for all active users.</p>
              </div>
            </Card>
          </TabsContent>
          <TabsContent value="email">
            <Card title="Email Notification Templates" icon={<MailIcon className="size-4" aria-hidden />}>
              {emails.map((s) => (
                <div key={s.settingName} className="space-y-1">
                  <Label htmlFor={s.settingName}>{templateLabel(s.settingName)}</Label>
                  {s.settingName.includes('body') ? (
                    <Textarea id={s.settingName} rows={3} value={s.value} onChange={(e) => setValue(s.settingName, e.target.value)} />
                  ) : (
                    <Input id={s.settingName} value={s.value} onChange={(e) => setValue(s.settingName, e.target.value)} />
                  )}
                  <p className="text-xs text-muted-foreground">{s.description}</p>
                </div>
              ))}
            </Card>
          </TabsContent>
        </Tabs>
      )}
    </div>
  )
}
