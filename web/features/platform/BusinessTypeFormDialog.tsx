// "Add New Business Type" / "Edit Business Type": name, description, vertical, category and the codes.
import * as React from 'react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import type { BusinessCategory } from './businessCategoriesSlice'
import { primaryDashboardOptions } from './businessTypeOptions'
import type { BusinessType, BusinessTypeBody } from './businessTypesSlice'
import { PermissionPicker } from './PermissionPicker'
import type { PermissionRecord } from './permissionRules'

export interface BusinessTypeForm {
  name: string
  description: string
  active: boolean
  primaryDashboard: string
  categoryId: string
  permissionIds: string[]
}

export const emptyBusinessTypeForm: BusinessTypeForm = {
  name: '',
  description: '',
  active: true,
  primaryDashboard: '',
  categoryId: '',
  permissionIds: [],
}

/** The form's starting values for a stored type. */
export function formFromType(type: BusinessType): BusinessTypeForm {
  return {
    name: type.name ?? '',
    description: type.description ?? '',
    active: type.active ?? true,
    primaryDashboard: type.primaryDashboard ?? '',
    categoryId: type.category?.id ?? type.categoryId ?? '',
    permissionIds: (type.permissions ?? []).map((p) => p.id),
  }
}

/**
 * The saved body. A new type leaves an empty vertical and category out; a change sends them (the empty
 * vertical and a null category), so that "Standard POS" and no category can be set again.
 */
export function businessTypeBody(form: BusinessTypeForm, creating: boolean): BusinessTypeBody {
  const body: BusinessTypeBody = {
    name: form.name.trim(),
    description: form.description.trim(),
    active: creating ? true : form.active,
    permissionIds: form.permissionIds,
  }
  if (creating) {
    if (form.primaryDashboard) body.primaryDashboard = form.primaryDashboard
    if (form.categoryId) body.categoryId = form.categoryId
  } else {
    body.primaryDashboard = form.primaryDashboard
    body.categoryId = form.categoryId || null
  }
  return body
}

const nativeSelect =
  'h-9 w-full rounded-md border border-input bg-input-background px-3 text-sm text-foreground shadow-xs outline-none focus-visible:border-ring focus-visible:ring-[3px] focus-visible:ring-ring/50 dark:bg-input/30'

export interface BusinessTypeFormDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  type: BusinessType | null
  permissions: readonly PermissionRecord[]
  categories: readonly BusinessCategory[]
  loading: boolean
  onSubmit: (body: BusinessTypeBody) => void
}

export function BusinessTypeFormDialog({ open, onOpenChange, type, permissions, categories, loading, onSubmit }: BusinessTypeFormDialogProps) {
  const creating = !type
  const [form, setForm] = React.useState<BusinessTypeForm>(emptyBusinessTypeForm)
  React.useEffect(() => {
    if (open) setForm(type ? formFromType(type) : emptyBusinessTypeForm)
  }, [open, type])

  const toggle = (id: string) =>
    setForm((f) => ({
      ...f,
      permissionIds: f.permissionIds.includes(id) ? f.permissionIds.filter((p) => p !== id) : [...f.permissionIds, id],
    }))
  const submit = (event: React.FormEvent) => {
    event.preventDefault()
    if (!loading && form.name.trim()) onSubmit(businessTypeBody(form, creating))
  }
  const busyLabel = creating ? 'Creating...' : 'Saving...'

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-4xl">
        <DialogHeader>
          <DialogTitle>{creating ? 'Add New Business Type' : 'Edit Business Type'}</DialogTitle>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={submit}>
          <div className="grid gap-2">
            <Label htmlFor="type-name">Name *</Label>
            <Input
              id="type-name"
              value={form.name}
              placeholder="e.g. Retail, Restaurant"
              onChange={(e) => setForm((f) => ({ ...f, name: e.target.value }))}
            />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="type-description">Description</Label>
            <Textarea
              id="type-description"
              rows={3}
              value={form.description}
              placeholder="Brief description of this business type"
              onChange={(e) => setForm((f) => ({ ...f, description: e.target.value }))}
            />
          </div>
          <div className="grid gap-4 sm:grid-cols-2">
            <div className="grid gap-2">
              <Label htmlFor="type-dashboard">Primary Dashboard</Label>
              <select
                id="type-dashboard"
                className={nativeSelect}
                value={form.primaryDashboard}
                onChange={(e) => setForm((f) => ({ ...f, primaryDashboard: e.target.value }))}
              >
                {primaryDashboardOptions.map((option) => (
                  <option key={option.value} value={option.value}>
                    {option.label}
                  </option>
                ))}
              </select>
              <p className="text-xs text-muted-foreground">Determines where admins land after login and sidebar order</p>
            </div>
            <div className="grid gap-2">
              <Label htmlFor="type-category">Business Category</Label>
              <select
                id="type-category"
                className={nativeSelect}
                value={form.categoryId}
                onChange={(e) => setForm((f) => ({ ...f, categoryId: e.target.value }))}
              >
                <option value="">— Select category —</option>
                {categories.map((category) => (
                  <option key={category.id} value={category.id}>
                    {category.name}
                  </option>
                ))}
              </select>
              <p className="text-xs text-muted-foreground">
                All owners registered under this type inherit this category — used for vendor marketplace matching
              </p>
            </div>
          </div>
          <div className="grid gap-2">
            <Label>Permissions</Label>
            <PermissionPicker permissions={permissions} selected={form.permissionIds} onToggle={toggle} />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" disabled={loading} onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={loading} className={cn(loading && 'opacity-80')}>
              {loading ? busyLabel : creating ? 'Add Business Type' : 'Save Changes'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
