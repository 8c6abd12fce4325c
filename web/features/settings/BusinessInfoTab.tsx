// Tab "Business Info": identity, logo and legal identifiers, saved together with "Save Profile".
import { useRef, type ChangeEvent } from 'react'
import { Building2 } from 'lucide-react'
import { toast } from 'sonner'
import { uploadFile } from '@core/api'
import { refreshProfile } from '@core/auth/authThunks'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { PhoneInput } from '@ui/phone-input'
import { Textarea } from '@ui/textarea'
import { Field, SettingsCard } from './SettingsCard'
import { logoFromLinkText, logoLinkText, logoPreviewSrc, phoneBlocksSave } from './settingsRules'
import {
  profileFields,
  saveProfile,
  selectSettingsState,
  updateLocalSettings,
  type BusinessSettings,
} from '@core/settings/settingsSlice'

export function BusinessInfoTab({ settings }: { settings: BusinessSettings }) {
  const dispatch = useAppDispatch()
  const { savingProfile } = useAppSelector(selectSettingsState)
  const fileInput = useRef<HTMLInputElement>(null)
  const edit = (patch: Partial<BusinessSettings>) => dispatch(updateLocalSettings(patch))
  const phoneInvalid = phoneBlocksSave(settings.phone)
  const preview = logoPreviewSrc(settings.logoUrl)

  async function chooseLogo(event: ChangeEvent<HTMLInputElement>) {
    const input = event.currentTarget
    const file = input.files?.[0]
    if (!file) return
    const previous = settings.logoUrl
    const objectUrl = URL.createObjectURL(file)
    edit({ logoUrl: objectUrl })
    let key: string | null = null
    try {
      const response = await uploadFile('/upload', file)
      if (response.ok) {
        const body = (await response.json()) as { data?: { key?: unknown } } | null
        if (typeof body?.data?.key === 'string' && body.data.key) key = body.data.key
      }
    } catch {
      // the previous logo comes back below
    } finally {
      input.value = ''
    }
    edit({ logoUrl: key ?? previous })
    URL.revokeObjectURL(objectUrl)
  }

  async function save() {
    if (phoneBlocksSave(settings.phone)) {
      toast.error('Please enter a valid phone number')
      return
    }
    const result = await dispatch(saveProfile(profileFields(settings)))
    if (saveProfile.fulfilled.match(result)) {
      void dispatch(refreshProfile())
      toast.success('Profile saved')
    } else {
      toast.error(result.payload ?? 'Failed to save profile')
    }
  }

  return (
    <div className="flex flex-col gap-6">
      <SettingsCard title="Business Information">
        {settings.storeId && (
          <p className="mb-4 flex items-center gap-2 text-sm text-muted-foreground">
            Store ID:
            <Badge variant="outline" className="font-mono">
              {settings.storeId}
            </Badge>
          </p>
        )}
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
          <Field id="settings-name" label="Business Name">
            <Input id="settings-name" value={settings.name ?? ''} onChange={(e) => edit({ name: e.target.value })} />
          </Field>
          <Field id="settings-owner" label="Owner Name">
            <Input
              id="settings-owner"
              value={settings.ownerName ?? ''}
              onChange={(e) => edit({ ownerName: e.target.value })}
            />
          </Field>
          <Field id="settings-type" label="Business Type">
            <Input id="settings-type" value={settings.businessType ?? ''} readOnly disabled className="bg-muted" />
          </Field>
          <Field id="settings-email" label="Email">
            <Input id="settings-email" value={settings.email ?? ''} readOnly disabled className="bg-muted" />
          </Field>
          <Field label="Phone">
            <PhoneInput
              value={settings.phone ?? ''}
              onChange={(phone) => edit({ phone })}
              placeholder="+1 202 555 0100"
            />
          </Field>
          <Field id="settings-country" label="Country">
            <Input
              id="settings-country"
              placeholder="Country"
              value={settings.country ?? ''}
              onChange={(e) => edit({ country: e.target.value })}
            />
          </Field>
          <Field id="settings-address" label="Address" className="md:col-span-2">
            <Textarea
              id="settings-address"
              rows={2}
              placeholder="Full business address"
              value={settings.address ?? ''}
              onChange={(e) => edit({ address: e.target.value })}
            />
          </Field>
        </div>
      </SettingsCard>

      <SettingsCard title="Business Logo">
        <div className="flex flex-col gap-4 sm:flex-row sm:items-start">
          <div className="flex size-24 shrink-0 items-center justify-center overflow-hidden rounded-lg border-2 border-dashed border-border bg-muted/40">
            {preview ? (
              <img src={preview} alt="Business logo" className="size-full object-contain" />
            ) : (
              <Building2 aria-label="No logo" className="size-10 text-muted-foreground" />
            )}
          </div>
          <div className="flex min-w-0 flex-1 flex-col gap-3">
            <p className="text-sm text-muted-foreground">
              Appears on invoices and tickets. Recommended: PNG or SVG, 200×200px+.
            </p>
            <div className="flex flex-wrap gap-2">
              <Button type="button" variant="outline" size="sm" onClick={() => fileInput.current?.click()}>
                Upload Image
              </Button>
              {settings.logoUrl && (
                <Button type="button" variant="ghost" size="sm" onClick={() => edit({ logoUrl: null })}>
                  Remove
                </Button>
              )}
            </div>
            <input
              ref={fileInput}
              type="file"
              accept="image/*"
              className="hidden"
              data-testid="logo-file"
              onChange={(e) => void chooseLogo(e)}
            />
            <Input
              aria-label="Or paste image URL…"
              placeholder="Or paste image URL…"
              value={logoLinkText(settings.logoUrl)}
              onChange={(e) => edit({ logoUrl: logoFromLinkText(e.target.value) })}
            />
          </div>
        </div>
      </SettingsCard>

      <SettingsCard title="Legal & Documentation" description="Required for vendor marketplace verification.">
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
          <Field id="settings-registration" label="Business Registration Number" hint="Issued by your country's company registrar">
            <Input
              id="settings-registration"
              placeholder="e.g. 0012345-6"
              value={settings.registrationNumber ?? ''}
              onChange={(e) => edit({ registrationNumber: e.target.value })}
            />
          </Field>
          <Field id="settings-tax-id" label="Tax ID / NTN / VAT Number" hint="National Tax Number, VAT, GST, or EIN">
            <Input
              id="settings-tax-id"
              placeholder="e.g. 1234567-8"
              value={settings.taxId ?? ''}
              onChange={(e) => edit({ taxId: e.target.value })}
            />
          </Field>
          <Field id="settings-national-id" label="Owner National ID / Passport No." hint="Owner's government-issued ID">
            <Input
              id="settings-national-id"
              placeholder="ID or passport number"
              value={settings.nationalId ?? ''}
              onChange={(e) => edit({ nationalId: e.target.value })}
            />
          </Field>
        </div>
      </SettingsCard>

      <div className="flex justify-end">
        <Button type="button" onClick={() => void save()} disabled={savingProfile || phoneInvalid}>
          {savingProfile ? 'Saving...' : 'Save Profile'}
        </Button>
      </div>
    </div>
  )
}
