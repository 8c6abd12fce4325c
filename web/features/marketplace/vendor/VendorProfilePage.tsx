// "Vendor Profile": the business's marketplace profile, its legal numbers (typed or uploaded) and the
// compliance fields of its specialisation. A complete profile is live at once.
import { useEffect, useState } from 'react'
import { toast } from 'sonner'
import { selectUser } from '@core/auth/authSlice'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { Skeletons } from '@ui/skeletons'
import { Textarea } from '@ui/textarea'
import { heldCodes } from '@core/routing/access'
import { complianceFor } from './compliance'
import { uploadReference } from './request'
import { fetchVendorProfile, selectVendorProfile, submitVendorProfile } from './vendorSlices'
import { legalMissing, profileForm, type ProfileForm } from './profileForm'

const legal = [
  { key: 'registrationNumber', label: 'Business Registration Number ', placeholder: 'e.g. 0012345-6', help: "Issued by your country's company registrar — type or upload a scan" },
  { key: 'taxId', label: 'Tax ID / NTN / VAT Number ', placeholder: 'e.g. 1234567-8', help: 'National Tax Number, VAT, GST, or EIN — type or upload a scan' },
  { key: 'ownerNationalId', label: 'Owner National ID / Passport No. ', placeholder: 'ID or passport number', help: "Owner's government-issued ID — type or upload a scan" },
] as const

function UploadButton({ onUploaded }: { onUploaded: (ref: string) => void }) {
  const [busy, setBusy] = useState(false)
  const pick = async (file: File | undefined) => {
    if (!file) return
    setBusy(true)
    const ref = await uploadReference(file, 'key')
    setBusy(false)
    if (ref) {
      onUploaded(ref)
      toast.success('Document uploaded')
    } else toast.error('Upload failed')
  }
  return (
    <label className="inline-flex cursor-pointer items-center rounded-md border border-border px-3 text-sm" title="Upload document">
      {busy ? <span className="size-4 animate-spin rounded-full border-2 border-current border-t-transparent" aria-label="Uploading" /> : 'Upload document'}
      <input type="file" accept="application/pdf,image/jpeg,image/png" className="sr-only" aria-label="Upload document" onChange={(e) => pick(e.target.files?.[0])} />
    </label>
  )
}

/** `loadBusinessCategories` loads the platform's business categories (the app hands it over). */
export default function VendorProfilePage({ loadBusinessCategories }: { loadBusinessCategories: () => void }) {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const settings = useAppSelector(selectBusinessSettings)
  const { profile, loading, saving } = useAppSelector(selectVendorProfile)
  const compliance = complianceFor(heldCodes(user))
  const [form, setForm] = useState<ProfileForm | null>(null)

  useEffect(() => {
    dispatch(fetchVendorProfile())
    dispatch(fetchSettings())
    loadBusinessCategories()
  }, [dispatch, loadBusinessCategories])
  useEffect(() => {
    setForm(profileForm(profile, settings))
  }, [profile, settings])

  if ((loading && !profile) || !form) return <Skeletons count={4} layout="space-y-4 p-6" block="h-24 rounded-lg" />
  const suspended = profile?.status === 'suspended'
  const missing = legalMissing(form)
  const set = (changes: Partial<ProfileForm>) => setForm({ ...form, ...changes })
  const prefilled = !profile && !!(settings?.registrationNumber || settings?.taxId || settings?.nationalId)

  const submit = async () => {
    if (missing) {
      toast.error('Please fill in all Legal & Documentation fields to go live.')
      return
    }
    if (form.phone && !isValidPhone(form.phone)) {
      toast.error('Please enter a valid phone number')
      return
    }
    const meta = Object.fromEntries(Object.entries(form.meta).filter(([, v]) => v.trim() !== ''))
    const r = await dispatch(
      submitVendorProfile({
        businessDescription: form.businessDescription,
        vendorCategory: user?.businessCategory || profile?.vendorCategory || '',
        website: form.website,
        phone: form.phone,
        address: form.address,
        registrationNumber: form.registrationNumber.trim(),
        taxId: form.taxId.trim(),
        ownerNationalId: form.ownerNationalId.trim(),
        ...(Object.keys(meta).length > 0 ? { meta } : {}),
      }),
    )
    if (submitVendorProfile.fulfilled.match(r)) {
      toast.success(profile ? 'Vendor profile updated' : 'Your vendor profile is now live on the marketplace!')
    } else toast.error(r.payload || 'Failed to save profile')
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Vendor Profile" line="Fill in your business information and legal details to appear on the wholesale marketplace — no approval needed." />
      {profile?.status === 'active' && (
        <div className="rounded-lg border border-green-200 bg-green-50 p-4 text-sm text-green-800" role="status">
          <p className="font-semibold">Live on Marketplace</p>
          <p>Your vendor profile is active. Buyers can browse your listings on the marketplace.</p>
        </div>
      )}
      {suspended && (
        <div className="rounded-lg border border-red-200 bg-red-50 p-4 text-sm text-red-800" role="alert">
          <p className="font-semibold">Account Suspended</p>
          {profile?.suspensionReason && <p>Reason: {profile.suspensionReason}</p>}
          <p>Contact platform support to resolve this.</p>
        </div>
      )}
      {!profile && (
        <p className="rounded-lg border border-blue-200 bg-blue-50 p-4 text-sm text-blue-800">
          Complete the form below — including the Legal &amp; Documentation section — to instantly go live on the marketplace.
        </p>
      )}

      <section className="space-y-4 rounded-lg border border-border bg-card p-4">
        <div>
          <h2 className="font-semibold">Business Information</h2>
          <p className="text-sm text-muted-foreground">Shown on your marketplace profile</p>
        </div>
        <label className="block space-y-1 text-sm">
          <span className="font-medium">Business Description</span>
          <Textarea value={form.businessDescription} placeholder="Tell buyers about your business, what you sell, minimum orders, etc." onChange={(e) => set({ businessDescription: e.target.value })} />
        </label>
        <div className="space-y-1 text-sm">
          <p className="font-medium">Business Specialization</p>
          <p className="rounded-md border border-border bg-muted px-3 py-2">{user?.businessCategory || 'Not assigned'}</p>
          <p className="text-xs text-muted-foreground">Assigned by the platform administrator — contact support to update</p>
        </div>
        <div className="grid gap-4 md:grid-cols-2">
          <div className="space-y-1 text-sm">
            <p className="font-medium">Phone</p>
            <PhoneInput value={form.phone} onChange={(phone) => set({ phone })} />
          </div>
          <label className="block space-y-1 text-sm">
            <span className="font-medium">
              Website <span className="text-muted-foreground">(optional)</span>
            </span>
            <Input value={form.website} placeholder="https://www.example.com" onChange={(e) => set({ website: e.target.value })} />
          </label>
        </div>
        <label className="block space-y-1 text-sm">
          <span className="font-medium">Business Address</span>
          <Input value={form.address} placeholder="Street, City, Province, Country" onChange={(e) => set({ address: e.target.value })} />
        </label>
      </section>

      <section className="space-y-4 rounded-lg border border-border bg-card p-4">
        <div className="flex flex-wrap items-center justify-between gap-2">
          <div>
            <h2 className="font-semibold">Legal &amp; Documentation</h2>
            <p className="text-sm text-muted-foreground">Required for vendor marketplace verification.</p>
          </div>
          <span className={missing ? 'text-xs text-red-600' : 'text-xs text-green-700'}>{missing ? 'Required to go live' : ' Complete'}</span>
        </div>
        {prefilled && <p className="text-sm text-amber-700">Legal details were pre-filled from your Business Settings — review and confirm before going live.</p>}
        {legal.map((f) => (
          <div key={f.key} className="space-y-1 text-sm">
            <label htmlFor={`legal-${f.key}`} className="font-medium">
              {f.label}
              <span className="text-red-600">*</span>
            </label>
            <div className="flex gap-2">
              <Input id={`legal-${f.key}`} value={form[f.key]} placeholder={f.placeholder} onChange={(e) => set({ [f.key]: e.target.value })} />
              <UploadButton onUploaded={(ref) => set({ [f.key]: ref })} />
            </div>
            <p className="text-xs text-muted-foreground">{f.help}</p>
          </div>
        ))}
      </section>

      {compliance.profile.length > 0 && (
        <section className="space-y-4 rounded-lg border border-border bg-card p-4">
          <div>
            <h2 className="font-semibold">Compliance Details</h2>
            <p className="text-sm text-muted-foreground">Required documentation for {compliance.name} vendors</p>
          </div>
          <div className="grid gap-4 md:grid-cols-2">
            {compliance.profile.map((c) => (
              <label key={c.label} className="block space-y-1 text-sm">
                <span className="font-medium">{c.label}</span>
                <Input value={form.meta[c.label] ?? ''} placeholder={c.placeholder} onChange={(e) => set({ meta: { ...form.meta, [c.label]: e.target.value } })} />
              </label>
            ))}
          </div>
        </section>
      )}

      <div className="flex flex-wrap items-center gap-3">
        <Button disabled={saving || suspended} onClick={submit}>
          {saving ? 'Saving…' : profile ? 'Update Profile' : 'Go Live on Marketplace'}
        </Button>
        {missing && !suspended && <span className="text-sm text-muted-foreground">Fill legal details to activate your vendor profile</span>}
        {suspended && <span className="text-sm text-muted-foreground">Profile updates are disabled while suspended.</span>}
      </div>
    </div>
  )
}
