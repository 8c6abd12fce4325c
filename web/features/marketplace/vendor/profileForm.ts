// The vendor profile form's starting values: the profile's own, falling back to the business settings.
import type { BusinessSettings } from '@core/settings/settingsSlice'
import type { VendorProfile } from './vendorSlices'

export interface ProfileForm {
  businessDescription: string
  website: string
  phone: string
  address: string
  registrationNumber: string
  taxId: string
  ownerNationalId: string
  meta: Record<string, string>
}

export function profileForm(profile: VendorProfile | null, settings: BusinessSettings | null | undefined): ProfileForm {
  return {
    businessDescription: profile?.businessDescription ?? '',
    website: profile?.website ?? '',
    phone: profile?.phone || settings?.phone || '',
    address: profile?.address || settings?.address || '',
    registrationNumber: profile?.registrationNumber || settings?.registrationNumber || '',
    taxId: profile?.taxId || settings?.taxId || '',
    ownerNationalId: profile?.ownerNationalId || settings?.nationalId || '',
    meta: { ...(profile?.meta ?? {}) },
  }
}

/** True while any of the three legal fields is blank. */
export const legalMissing = (f: ProfileForm) => [f.registrationNumber, f.taxId, f.ownerNationalId].some((v) => v.trim() === '')
