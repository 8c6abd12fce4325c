// The add and edit dialogs of a business: its details, owner, primary and additional types, country and
// (when editing) status. The checks run in a fixed order and the first failure is the one shown.
import * as React from 'react'
import { EMAIL_PATTERN } from '@core/auth/landing'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PasswordInput } from '@ui/password-input'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import type { BusinessType } from './businessTypesSlice'
import { businessCountries } from './businessRules'
import type { Business, BusinessBody } from './businessesSlice'
import { nativeSelect } from './platformControls'

export interface BusinessForm {
  name: string
  ownerName: string
  email: string
  password: string
  phone: string
  businessTypeId: string
  addonTypeIds: string[]
  country: string
  status: string
}

export const emptyBusinessForm: BusinessForm = {
  name: '',
  ownerName: '',
  email: '',
  password: '',
  phone: '',
  businessTypeId: '',
  addonTypeIds: [],
  country: '',
  status: 'Active',
}

export const MIN_PASSWORD = 8

/** The edit dialog's starting values. */
export function formFromBusiness(business: Business): BusinessForm {
  return {
    name: business.name ?? '',
    ownerName: business.owner ?? '',
    email: business.email ?? '',
    password: '',
    phone: business.phone ?? '',
    businessTypeId: business.businessTypeId ?? '',
    addonTypeIds: [...(business.addonTypeIds ?? [])],
    country: business.country ?? '',
    status: business.status || 'Active',
  }
}

/** The first failing check's text, or null. Adding also needs a password of 8 or more and a type. */
export function businessFormError(form: BusinessForm, adding: boolean): string | null {
  if (!form.name.trim()) return 'Business name is required'
  if (!form.ownerName.trim()) return 'Owner name is required'
  if (!form.email.trim() || !EMAIL_PATTERN.test(form.email.trim())) return 'A valid email is required'
  if (adding && form.password.length < MIN_PASSWORD) return `Password must be at least ${MIN_PASSWORD} characters`
  if (!form.phone || !isValidPhone(form.phone)) return 'A valid phone number is required'
  if (adding && !form.businessTypeId) return 'Business type is required'
  if (!form.country) return 'Country is required'
  return null
}

/** The request body of the form. */
export function businessBody(form: BusinessForm, adding: boolean): BusinessBody {
  const common = {
    name: form.name.trim(),
    ownerName: form.ownerName.trim(),
    email: form.email.trim(),
    phone: form.phone,
  }
  if (adding) {
    return {
      ...common,
      ...(form.password ? { password: form.password } : {}),
      businessTypeId: form.businessTypeId,
      addonTypeIds: form.addonTypeIds,
      country: form.country,
      status: 'Active',
    }
  }
  return {
    ...common,
    ...(form.businessTypeId ? { businessTypeId: form.businessTypeId } : {}),
    status: form.status,
    addonTypeIds: form.addonTypeIds,
    country: form.country,
  }
}

export interface BusinessFormDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  /** The business being edited; null adds one. */
  business: Business | null
  types: BusinessType[]
  busy: boolean
  /** Receives a form that passed the checks; a failing one goes to onInvalid. */
  onSubmit: (form: BusinessForm) => void
  onInvalid: (text: string) => void
}

export function BusinessFormDialog({ open, onOpenChange, business, types, busy, onSubmit, onInvalid }: BusinessFormDialogProps) {
  const adding = business === null
  const [form, setForm] = React.useState<BusinessForm>(emptyBusinessForm)
  React.useEffect(() => {
    if (open) setForm(business ? formFromBusiness(business) : emptyBusinessForm)
  }, [open, business])

  const set = <K extends keyof BusinessForm>(key: K, value: BusinessForm[K]) => setForm((f) => ({ ...f, [key]: value }))
  const choosePrimary = (id: string) => setForm((f) => ({ ...f, businessTypeId: id, addonTypeIds: f.addonTypeIds.filter((t) => t !== id) }))
  const toggleAddon = (id: string) =>
    setForm((f) => ({ ...f, addonTypeIds: f.addonTypeIds.includes(id) ? f.addonTypeIds.filter((t) => t !== id) : [...f.addonTypeIds, id] }))
  const others = types.filter((t) => t.id !== form.businessTypeId)
  const phoneRefused = !!form.phone && !isValidPhone(form.phone)

  const submit = (event: React.FormEvent) => {
    event.preventDefault()
    if (busy) return
    const error = businessFormError(form, adding)
    if (error) onInvalid(error)
    else onSubmit(form)
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-3xl">
        <DialogHeader>
          <DialogTitle>{adding ? 'Add New Business' : 'Edit Business'}</DialogTitle>
        </DialogHeader>
        <form noValidate className="grid gap-4 md:grid-cols-2" onSubmit={submit}>
          <div className="grid gap-2">
            <Label htmlFor="business-name">Business Name *</Label>
            <Input id="business-name" value={form.name} placeholder="Enter business name" onChange={(e) => set('name', e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="business-owner">Owner Name *</Label>
            <Input id="business-owner" value={form.ownerName} placeholder="Enter owner name" onChange={(e) => set('ownerName', e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="business-email">Email *</Label>
            <Input id="business-email" type="email" value={form.email} placeholder="owner@example.com" onChange={(e) => set('email', e.target.value)} />
          </div>
          {adding && (
            <div className="grid gap-2">
              <Label htmlFor="business-password">Password *</Label>
              <PasswordInput
                id="business-password"
                value={form.password}
                placeholder="Initial password"
                minLength={MIN_PASSWORD}
                onChange={(e) => set('password', e.target.value)}
              />
            </div>
          )}
          <div className="grid gap-2">
            <Label>Phone *</Label>
            <PhoneInput value={form.phone} placeholder="Enter phone number" onChange={(value) => set('phone', value)} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="business-type">
              Business Type * <span className="text-xs text-muted-foreground">(primary)</span>
            </Label>
            <select id="business-type" className={nativeSelect} value={form.businessTypeId} onChange={(e) => choosePrimary(e.target.value)}>
              <option value="">Select type</option>
              {types.map((t) => (
                <option key={t.id} value={t.id}>
                  {t.name}
                </option>
              ))}
            </select>
          </div>
          {form.businessTypeId && others.length > 0 && (
            <fieldset className="grid gap-2 md:col-span-2">
              <legend className="text-sm font-medium">
                Additional business types <span className="text-xs text-muted-foreground">(optional)</span>
              </legend>
              <p className="text-xs text-muted-foreground">Grants each type's permissions on top of the primary.</p>
              <div className="flex flex-wrap gap-2">
                {others.map((t) => {
                  const chosen = form.addonTypeIds.includes(t.id)
                  return (
                    <button
                      key={t.id}
                      type="button"
                      aria-pressed={chosen}
                      onClick={() => toggleAddon(t.id)}
                      className={`rounded-full border px-3 py-1 text-xs ${chosen ? 'border-blue-600 bg-blue-600 text-white' : 'border-border text-foreground hover:bg-accent'}`}
                    >
                      {t.name}
                    </button>
                  )
                })}
              </div>
            </fieldset>
          )}
          <div className="grid gap-2">
            <Label htmlFor="business-country">Country *</Label>
            <select id="business-country" className={nativeSelect} value={form.country} onChange={(e) => set('country', e.target.value)}>
              <option value="">Select country</option>
              {businessCountries.map((c) => (
                <option key={c} value={c}>
                  {c}
                </option>
              ))}
            </select>
            <p className="text-xs text-muted-foreground">Determines the business's default currency.</p>
          </div>
          {!adding && (
            <div className="grid gap-2">
              <Label htmlFor="business-status">Status *</Label>
              <select id="business-status" className={nativeSelect} value={form.status} onChange={(e) => set('status', e.target.value)}>
                <option value="Active">Active</option>
                <option value="Blocked">Blocked</option>
              </select>
            </div>
          )}
          <div className="flex justify-end gap-2 md:col-span-2">
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={busy || phoneRefused}>
              {adding ? (busy ? 'Creating...' : 'Add Business') : busy ? 'Saving...' : 'Save Changes'}
            </Button>
          </div>
        </form>
      </DialogContent>
    </Dialog>
  )
}
