// "Create Role" / "Edit Role": a name, a description and the codes, grouped by category, that the user
// may hand out. Codes of the role the user cannot hand out are not shown and are saved back unchanged.
import * as React from 'react'
import { ChevronDownIcon } from 'lucide-react'
import { permissionGroups, type PermissionEntry } from '@core/auth/permissionCatalogue'
import type { PermissionCode } from '@core/types'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Switch } from '@ui/switch'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import type { RoleBody } from './rolesSlice'
import type { CustomRole } from './staffSlice'
import { roleCodesToSave, toggleGroup } from './staffRules'

export interface RoleDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  role: CustomRole | null
  offered: PermissionEntry[]
  saving: boolean
  /** Resolves with the refusal text, or null when saved. */
  onSave: (body: RoleBody) => Promise<string | null>
}

export function RoleDialog({ open, onOpenChange, role, offered, saving, onSave }: RoleDialogProps) {
  const [name, setName] = React.useState('')
  const [description, setDescription] = React.useState('')
  const [selected, setSelected] = React.useState<PermissionCode[]>([])
  const [collapsed, setCollapsed] = React.useState<Set<string>>(new Set())
  const [error, setError] = React.useState<string | null>(null)

  React.useEffect(() => {
    if (!open) return
    setName(role?.name ?? '')
    setDescription(role?.description ?? '')
    setSelected([...(role?.permissionCodes ?? [])])
    setCollapsed(new Set())
    setError(null)
  }, [open, role])

  const groups = permissionGroups(offered)
  const offeredCodes = new Set(offered.map((e) => e.code))
  const chosenCount = selected.filter((c) => offeredCodes.has(c)).length

  const toggle = (code: PermissionCode, on: boolean) =>
    setSelected((list) => (on ? (list.includes(code) ? list : [...list, code]) : list.filter((c) => c !== code)))

  const save = async (event: React.FormEvent) => {
    event.preventDefault()
    if (saving) return
    if (name.trim() === '') {
      setError('Role name is required')
      return
    }
    setError(null)
    const body: RoleBody = {
      name: name.trim(),
      ...(description.trim() ? { description: description.trim() } : {}),
      permissionCodes: roleCodesToSave(selected, offered, role?.permissionCodes ?? []),
    }
    const refused = await onSave(body)
    if (refused) setError(refused)
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>{role ? 'Edit Role' : 'Create Role'}</DialogTitle>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void save(e)}>
          <div className="grid gap-2">
            <Label htmlFor="role-name">Role Name *</Label>
            <Input
              id="role-name"
              placeholder="e.g. Senior Cashier, Floor Manager"
              value={name}
              onChange={(e) => setName(e.target.value)}
            />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="role-description">Description</Label>
            <Textarea
              id="role-description"
              rows={2}
              placeholder="Brief description of this role"
              value={description}
              onChange={(e) => setDescription(e.target.value)}
            />
          </div>
          <div className="grid gap-2">
            <div className="flex items-center justify-between">
              <Label>Permissions</Label>
              <span className="text-xs text-muted-foreground">{chosenCount} selected</span>
            </div>
            {groups.length === 0 && (
              <p className="text-sm text-muted-foreground">No permissions available for your business type.</p>
            )}
            {groups.map(({ category, entries }) => {
              const chosen = entries.filter((e) => selected.includes(e.code)).length
              const all = chosen === entries.length
              const isOpen = !collapsed.has(category)
              return (
                <section key={category} aria-label={category} className="rounded-md border border-border">
                  <div className="flex items-center gap-2 px-3 py-2">
                    <span className="flex-1 text-xs font-semibold tracking-wider text-muted-foreground">{category.toUpperCase()}</span>
                    {chosen > 0 && (
                      <Badge variant="secondary">
                        {chosen}/{entries.length}
                      </Badge>
                    )}
                    <Button type="button" variant="ghost" size="sm" onClick={() => setSelected((s) => toggleGroup(s, entries, !all))}>
                      {all ? 'Deselect all' : 'Select all'}
                    </Button>
                    <Button
                      type="button"
                      variant="ghost"
                      size="icon"
                      aria-label={`${isOpen ? 'Collapse' : 'Expand'} ${category}`}
                      aria-expanded={isOpen}
                      onClick={() =>
                        setCollapsed((c) => {
                          const next = new Set(c)
                          if (next.has(category)) next.delete(category)
                          else next.add(category)
                          return next
                        })
                      }
                    >
                      <ChevronDownIcon className={cn('transition-transform', !isOpen && '-rotate-90')} />
                    </Button>
                  </div>
                  {isOpen && (
                    <div className="grid gap-1 border-t border-border px-3 py-2 sm:grid-cols-2">
                      {entries.map((entry) => (
                        <label key={entry.code} className="flex items-center justify-between gap-2 rounded px-1 py-1 text-sm">
                          <span>{entry.name}</span>
                          <Switch
                            aria-label={entry.name}
                            checked={selected.includes(entry.code)}
                            onCheckedChange={(on) => toggle(entry.code, on)}
                          />
                        </label>
                      ))}
                    </div>
                  )}
                </section>
              )
            })}
            {error && (
              <div role="alert" className="rounded-md border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
                {error}
              </div>
            )}
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={saving || name.trim() === ''}>
              {saving ? 'Saving...' : role ? 'Save Changes' : 'Create Role'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
