// "/super-admin/learn-guides": the guide editors' view of every guide key, the stored content over the
// built-in guides, and custom guides of their own.
import { useEffect, useMemo, useState } from 'react'
import { Plus, Trash2 } from 'lucide-react'
import { toast } from 'sonner'
import { getLearnGuide } from '@core/learn/learnGuides'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { FilterChips } from '@ui/filter-chips'
import { FormDialog } from '@ui/form-dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { SearchInput } from '@ui/search-input'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import { guidePermissionOptions, learnGuideGroups } from './learnGuideKeys'
import {
  MAX_SCREENSHOTS,
  badgeOf,
  editorForm,
  filterChips,
  filterEntries,
  managerEntries,
  plural,
  sanitiseGuideKey,
  savePayload,
  type GuideBadge,
  type GuideForm,
  type LearnGuide,
} from './learnRules'
import { createLearnGuide, fetchLearnGuides, selectLearnGuides, upsertLearnGuide } from './learnGuidesSlice'

const badgeClasses: Record<GuideBadge, string> = {
  Custom: 'bg-purple-100 text-purple-700',
  Customised: 'bg-green-100 text-green-700',
  Default: 'bg-blue-100 text-blue-700',
  Empty: 'bg-gray-100 text-gray-600',
}

function Badge({ badge }: { badge: GuideBadge }) {
  return <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', badgeClasses[badge])}>{badge}</span>
}

const NEW_GROUP = '__new__'

function CreateDialog({
  open,
  onOpenChange,
  groups,
  onCreated,
}: {
  open: boolean
  onOpenChange: (open: boolean) => void
  groups: string[]
  onCreated: (key: string) => void
}) {
  const dispatch = useAppDispatch()
  const { saving } = useAppSelector(selectLearnGuides)
  const [key, setKey] = useState('')
  const [label, setLabel] = useState('')
  const [group, setGroup] = useState('')
  const [newGroup, setNewGroup] = useState('')
  const [keyError, setKeyError] = useState('')

  useEffect(() => {
    if (!open) return
    setKey('')
    setLabel('')
    setGroup('')
    setNewGroup('')
    setKeyError('')
  }, [open])

  const submit = async () => {
    const k = key.trim()
    const l = label.trim()
    const g = (group === NEW_GROUP ? newGroup : group).trim()
    setKeyError(k ? '' : 'Key is required')
    if (!k) return
    if (!l) return void toast.error('Label is required')
    if (!g) return void toast.error('Group is required')
    const result = await dispatch(createLearnGuide({ key: k, label: l, guideGroup: g }))
    if (createLearnGuide.fulfilled.match(result)) {
      toast.success('Custom guide created')
      onOpenChange(false)
      onCreated(k)
    } else {
      toast.error(result.payload || 'Failed to create guide')
    }
  }

  return (
    <FormDialog
      open={open}
      onOpenChange={onOpenChange}
      title="Add Custom Guide"
      busy={saving}
      submitLabel="Create Guide"
      busyLabel="Creating…"
      onSubmit={() => void submit()}
      cancel
    >
      <p className="text-sm text-muted-foreground">
        Create a guide key not in the standard list. It will appear in the manager and on the Learn page for businesses.
      </p>
      <div className="space-y-1">
        <Label htmlFor="guide-key">
          Guide Key <span className="text-red-500">*</span>
        </Label>
        <Input id="guide-key" value={key} placeholder="e.g. my-custom-module" onChange={(e) => setKey(sanitiseGuideKey(e.target.value))} />
        {keyError ? (
          <p className="text-xs text-red-600">{keyError}</p>
        ) : (
          <p className="text-xs text-muted-foreground">Lowercase letters, numbers, and hyphens only. Must be unique.</p>
        )}
      </div>
      <div className="space-y-1">
        <Label htmlFor="guide-label">
          Display Label <span className="text-red-500">*</span>
        </Label>
        <Input id="guide-label" value={label} placeholder="e.g. My Custom Module" onChange={(e) => setLabel(e.target.value)} />
      </div>
      <div className="space-y-1">
        <Label htmlFor="guide-group">
          Group <span className="text-red-500">*</span>
        </Label>
        <select id="guide-group" className={inputClasses} value={group} onChange={(e) => setGroup(e.target.value)}>
          <option value="">Select a group…</option>
          {groups.map((g) => (
            <option key={g} value={g}>
              {g}
            </option>
          ))}
          <option value={NEW_GROUP}>+ New group…</option>
        </select>
        {group === NEW_GROUP && (
          <Input aria-label="New group" value={newGroup} placeholder="Enter new group name" onChange={(e) => setNewGroup(e.target.value)} />
        )}
      </div>
    </FormDialog>
  )
}

function ItemList({
  name,
  items,
  onChange,
  titlePlaceholder,
  descriptionPlaceholder,
}: {
  name: 'Card' | 'Step'
  items: GuideForm['cards']
  onChange: (items: GuideForm['cards']) => void
  titlePlaceholder: string
  descriptionPlaceholder: string
}) {
  const set = (i: number, field: 'title' | 'description', value: string) =>
    onChange(items.map((item, j) => (j === i ? { ...item, [field]: value } : item)))
  return (
    <div className="space-y-3">
      {items.map((item, i) => (
        <div key={i} className="space-y-2 rounded-md border border-border p-3">
          <div className="flex items-center justify-between text-sm font-medium">
            {name} {i + 1}
            <button type="button" aria-label={`Remove ${name.toLowerCase()} ${i + 1}`} onClick={() => onChange(items.filter((_, j) => j !== i))}>
              <Trash2 className="size-4 text-red-500" />
            </button>
          </div>
          <Input aria-label={`${name} ${i + 1} title`} placeholder={titlePlaceholder} value={item.title} onChange={(e) => set(i, 'title', e.target.value)} />
          <Textarea
            aria-label={`${name} ${i + 1} description`}
            rows={2}
            placeholder={descriptionPlaceholder}
            value={item.description}
            onChange={(e) => set(i, 'description', e.target.value)}
          />
        </div>
      ))}
    </div>
  )
}

function Section({ title, action, children }: { title: React.ReactNode; action?: React.ReactNode; children: React.ReactNode }) {
  return (
    <section className="space-y-3 rounded-lg border border-border bg-card p-4">
      <div className="flex items-center justify-between">
        <h3 className="font-semibold text-foreground">{title}</h3>
        {action}
      </div>
      {children}
    </section>
  )
}

function Editor({ guideKey, stored, onClose }: { guideKey: string; stored: LearnGuide | undefined; onClose: () => void }) {
  const dispatch = useAppDispatch()
  const { saving } = useAppSelector(selectLearnGuides)
  const [form, setForm] = useState<GuideForm>(() => editorForm(stored, getLearnGuide(guideKey)))
  const set = <K extends keyof GuideForm>(field: K, value: GuideForm[K]) => setForm((f) => ({ ...f, [field]: value }))
  const chosen = guidePermissionOptions.filter((o) => form.requiredPermissions.includes(o.code))
  const toggle = (code: string) =>
    set('requiredPermissions', form.requiredPermissions.includes(code) ? form.requiredPermissions.filter((c) => c !== code) : [...form.requiredPermissions, code])

  const save = async () => {
    const result = await dispatch(upsertLearnGuide(savePayload(guideKey, form)))
    if (upsertLearnGuide.fulfilled.match(result)) {
      toast.success('Guide saved successfully')
      onClose()
    } else {
      toast.error('Failed to save guide')
    }
  }

  return (
    <div className="space-y-4" aria-label="Guide editor" role="region">
      <h2 className="text-xl font-semibold text-foreground">Edit Guide — {guideKey}</h2>
      <Section title="Visibility">
        <p className="text-sm text-muted-foreground">
          Leave all unchecked to show this guide to everyone. Check permissions to restrict it to staff who have at least one of the
          selected permissions.
        </p>
        <div className="flex flex-wrap gap-2">
          {guidePermissionOptions.map((o) => (
            <button
              key={o.code}
              type="button"
              aria-pressed={form.requiredPermissions.includes(o.code)}
              onClick={() => toggle(o.code)}
              className={cn(
                'rounded-full border px-3 py-1 text-sm',
                form.requiredPermissions.includes(o.code) ? 'border-blue-600 bg-blue-600 text-white' : 'border-border text-foreground',
              )}
            >
              {o.label}
            </button>
          ))}
        </div>
        {chosen.length > 0 && (
          <p className="text-sm text-foreground">
            Visible to: staff with {chosen.map((o) => o.label).join(' or ')} permission (owners always see all guides).
          </p>
        )}
      </Section>
      <Section title="Basic Info">
        <div className="space-y-1">
          <Label htmlFor="guide-title">Title</Label>
          <Input id="guide-title" placeholder="e.g. Point of Sale (POS)" value={form.title} onChange={(e) => set('title', e.target.value)} />
        </div>
        <div className="space-y-1">
          <Label htmlFor="guide-subtitle">
            Subtitle <span className="text-muted-foreground">(one-line description)</span>
          </Label>
          <Input
            id="guide-subtitle"
            placeholder="e.g. Process sales fast — search products, scan barcodes…"
            value={form.subtitle}
            onChange={(e) => set('subtitle', e.target.value)}
          />
        </div>
        <div className="space-y-1">
          <Label htmlFor="guide-overview">
            Overview <span className="text-muted-foreground">(paragraph shown at top)</span>
          </Label>
          <Textarea
            id="guide-overview"
            rows={3}
            placeholder="Describe what this module does in 2–3 sentences…"
            value={form.overview}
            onChange={(e) => set('overview', e.target.value)}
          />
        </div>
      </Section>
      <Section title="Video & Tutorial">
        <div className="space-y-1">
          <Label htmlFor="guide-video">Watch Video URL</Label>
          <Input
            id="guide-video"
            placeholder="https://www.youtube.com/embed/VIDEO_ID"
            value={form.videoUrl}
            onChange={(e) => set('videoUrl', e.target.value)}
          />
          <p className="text-xs text-muted-foreground">Use a YouTube embed URL or a direct video link. Shown as a clickable button.</p>
        </div>
        <div className="space-y-1">
          <Label htmlFor="guide-tutorial">Interactive Tutorial URL</Label>
          <Input id="guide-tutorial" value={form.tutorialUrl} onChange={(e) => set('tutorialUrl', e.target.value)} />
          <p className="text-xs text-muted-foreground">Optional — link to an interactive walkthrough or demo tool.</p>
        </div>
      </Section>
      <Section
        title={<>Screenshots{form.screenshots.length > 0 && ` (${form.screenshots.length}/${MAX_SCREENSHOTS})`}</>}
        action={
          <Button
            size="sm"
            variant="outline"
            disabled={form.screenshots.length >= MAX_SCREENSHOTS}
            onClick={() => set('screenshots', [...form.screenshots, { url: '', label: '' }])}
          >
            <Plus className="size-4" /> Add Screenshot
          </Button>
        }
      >
        <p className="text-xs text-muted-foreground">Multiple screenshots shown in a grid on the guide page.</p>
        {form.screenshots.length === 0 && <p className="text-sm text-muted-foreground">No screenshots yet. Click "Add Screenshot" to add image URLs.</p>}
        {form.screenshots.map((shot, i) => (
          <ScreenshotRow
            key={i}
            n={i + 1}
            url={shot.url}
            label={shot.label}
            onChange={(next) => set('screenshots', form.screenshots.map((s, j) => (j === i ? next : s)))}
            onRemove={() => set('screenshots', form.screenshots.filter((_, j) => j !== i))}
          />
        ))}
      </Section>
      <Section
        title="Key Feature Cards"
        action={
          <Button size="sm" variant="outline" onClick={() => set('cards', [...form.cards, { title: '', description: '' }])}>
            <Plus className="size-4" /> Add Card
          </Button>
        }
      >
        <ItemList name="Card" items={form.cards} onChange={(v) => set('cards', v)} titlePlaceholder="Card title" descriptionPlaceholder="Card description" />
      </Section>
      <Section
        title="Step-by-Step Guide"
        action={
          <Button size="sm" variant="outline" onClick={() => set('steps', [...form.steps, { title: '', description: '' }])}>
            <Plus className="size-4" /> Add Step
          </Button>
        }
      >
        <ItemList
          name="Step"
          items={form.steps}
          onChange={(v) => set('steps', v)}
          titlePlaceholder="Step title"
          descriptionPlaceholder="What the user does in this step…"
        />
      </Section>
      <div className="flex justify-end gap-2">
        <Button variant="outline" onClick={onClose} disabled={saving}>
          Cancel
        </Button>
        <Button onClick={() => void save()} disabled={saving}>
          {saving ? 'Saving…' : 'Save Guide'}
        </Button>
      </div>
    </div>
  )
}

function ScreenshotRow({
  n,
  url,
  label,
  onChange,
  onRemove,
}: {
  n: number
  url: string
  label: string
  onChange: (next: { url: string; label: string }) => void
  onRemove: () => void
}) {
  const [failed, setFailed] = useState(false)
  useEffect(() => setFailed(false), [url])
  const preview = /^https?:\/\//i.test(url.trim()) ? url.trim() : null
  return (
    <div className="space-y-2 rounded-md border border-border p-3">
      <div className="flex items-center justify-between text-sm font-medium">
        Screenshot {n}
        <button type="button" aria-label={`Remove screenshot ${n}`} onClick={onRemove}>
          <Trash2 className="size-4 text-red-500" />
        </button>
      </div>
      <Input aria-label={`Screenshot ${n} URL`} placeholder="https://…/screenshot.png" value={url} onChange={(e) => onChange({ url: e.target.value, label })} />
      <Input
        aria-label={`Screenshot ${n} caption`}
        placeholder="Caption / label (e.g. POS checkout interface)"
        value={label}
        onChange={(e) => onChange({ url, label: e.target.value })}
      />
      {preview && !failed && <img src={preview} alt={label || `Screenshot ${n}`} className="h-24 rounded object-contain" onError={() => setFailed(true)} />}
    </div>
  )
}

export default function GuideManagerPage() {
  const dispatch = useAppDispatch()
  const { guides, loading } = useAppSelector(selectLearnGuides)
  const [chip, setChip] = useState('All')
  const [search, setSearch] = useState('')
  const [creating, setCreating] = useState(false)
  const [editing, setEditing] = useState<string | null>(null)

  useEffect(() => {
    void dispatch(fetchLearnGuides())
  }, [dispatch])

  const byKey = useMemo(() => new Map(guides.map((g) => [g.key, g])), [guides])
  const entries = useMemo(() => managerEntries(guides), [guides])
  const chips = useMemo(() => filterChips(entries), [entries])
  const shown = filterEntries(entries, chip, search)
  const dialogGroups = chips.filter((c) => c !== 'All')

  if (editing) {
    return (
      <div className="p-6">
        <Editor key={editing} guideKey={editing} stored={byKey.get(editing)} onClose={() => setEditing(null)} />
      </div>
    )
  }

  return (
    <div className="space-y-5 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Learn Guide Manager</h1>
          <p className="text-sm text-muted-foreground">Add video URLs, screenshots, and custom content for every module guide shown to business admins.</p>
        </div>
        <Button onClick={() => setCreating(true)}>
          <Plus className="size-4" /> Add Custom Guide
        </Button>
      </div>
      <div className="flex flex-wrap items-center gap-3 text-xs">
        {(['Custom', 'Customised', 'Default', 'Empty'] as const).map((b) => (
          <Badge key={b} badge={b} />
        ))}
      </div>
      <FilterChips label="Guide groups" options={chips} value={chip} onChange={setChip} />
      <SearchInput placeholder="Search guides…" onSearch={setSearch} delay={200} />
      {loading ? (
        <p className="text-sm text-muted-foreground">Loading guides…</p>
      ) : (
        <div className="grid gap-3 md:grid-cols-2 lg:grid-cols-3">
          {shown.map((entry) => {
            const stored = byKey.get(entry.key)
            const shots = stored?.screenshots?.length ?? 0
            return (
              <article
                key={`${entry.group}/${entry.key}`}
                aria-label={entry.label}
                className={cn('space-y-2 rounded-lg border bg-card p-4', entry.custom ? 'border-purple-400' : 'border-border')}
              >
                <div className="flex items-start justify-between gap-2">
                  <div className="min-w-0">
                    <h3 className="font-medium text-foreground">{entry.label}</h3>
                    <p className="text-xs text-muted-foreground">{entry.key}</p>
                  </div>
                  <Badge badge={badgeOf(entry, stored)} />
                </div>
                <p className="text-xs text-muted-foreground">
                  {stored?.videoUrl ? 'Video set' : 'No video'} · {shots ? plural(shots, 'screenshot', 'screenshots') : 'No screenshots'}
                  {stored && ` · ${stored.cards?.length ?? 0} cards · ${stored.steps?.length ?? 0} steps`}
                </p>
                <Button size="sm" variant="outline" onClick={() => setEditing(entry.key)}>
                  {stored ? 'Edit' : 'Add Content'}
                </Button>
              </article>
            )
          })}
        </div>
      )}
      <CreateDialog open={creating} onOpenChange={setCreating} groups={dialogGroups.length ? dialogGroups : learnGuideGroups} onCreated={setEditing} />
    </div>
  )
}
