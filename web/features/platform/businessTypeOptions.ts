// Fixed tables of the business-type form and the permission picker: the verticals, the explanations of
// module codes and the badges of vendor-related codes.

export const primaryDashboardOptions: readonly { value: string; label: string }[] = [
  { value: '', label: 'Standard POS' },
  { value: 'hrms', label: 'HRMS' },
  { value: 'medical', label: 'Medical' },
  { value: 'restaurant', label: 'Restaurant' },
  { value: 'factory', label: 'Factory' },
  { value: 'pharmacy', label: 'Pharmacy' },
  { value: 'finance', label: 'Finance & Projects' },
  { value: 'snooker', label: 'Snooker Club' },
  { value: 'arcade', label: 'Gaming Arcade' },
  { value: 'real_estate', label: 'Real Estate' },
  { value: 'leads', label: 'Lead Management' },
  { value: 'vendor', label: 'Vendor / Wholesale' },
]

export const modulePermissionNotes: Readonly<Record<string, string>> = {
  access_vendor_buyer:
    'CORE VENDOR — Required for any buyer-side vendor access. Grants the ability to browse the wholesale marketplace, place bulk orders, and see vendor suggestions in POS. Works for all vendor types: electronics, clothing, pharmacy, factory, and more.',
  access_vendor_seller:
    'CORE VENDOR — Required for any seller-side vendor access. Grants the ability to submit a vendor profile, manage wholesale listings, and receive incoming orders. For general vendors (electronics, clothing, etc.) this is all you need. For specialized vendors, also add the relevant module permission (Medicine Factory, Pharmacy, Restaurant) to show compliance fields in the Add Listing form.',
  access_factory:
    "VENDOR MODULE — Enables the Medicine Factory sidebar module (medicines, batches, order inbox). When combined with Vendor Seller, automatically adds medicine factory compliance fields (Batch Number, Composition, Grade/Standard, Expiry) to the vendor's Add Listing form.",
  access_pharmacy:
    'Enables the Pharmacy / Medical Store module (browse factory inventory, place pharmacy orders, manage stock). Assign to any pharmacy business type. If this business also sells wholesale, add Vendor Seller — the system will automatically show pharmacy compliance fields (Batch No, Expiry, Schedule Class) in their listings.',
  access_restaurant:
    "VENDOR MODULE — Enables the Restaurant sidebar module (menu, tables, orders). When combined with Vendor Seller, automatically adds food compliance fields (Best Before, Halal Status, Packaging Type, Ingredients Source) to the vendor's Add Listing form.",
  access_medical:
    'Enables the Medical dashboard module (appointments, patients, doctors, prescriptions). Assign to any medical clinic or hospital business type.',
  manage_gaming_stations:
    "Enables managing gaming stations/tables and session billing types. Shared by both Snooker Club and Gaming Arcade business types — which sidebar (Snooker or Arcade) shows depends on the business's Primary Dashboard, not this permission.",
  manage_gaming_sessions:
    'Enables the gaming dashboard, starting/stopping sessions, adding products to a session, and billing. Shared by both Snooker Club and Gaming Arcade — grant alongside Gaming Stations for full access to either.',
}

export interface VendorBadge {
  label: string
  className: string
}

const blue = 'bg-blue-100 text-blue-700 dark:bg-blue-950/60 dark:text-blue-300'
const orange = 'bg-orange-100 text-orange-700 dark:bg-orange-950/60 dark:text-orange-300'

export const vendorBadges: Readonly<Record<string, VendorBadge>> = {
  access_vendor_buyer: { label: 'Core Vendor', className: blue },
  access_vendor_seller: { label: 'Core Vendor', className: blue },
  access_factory: { label: 'Vendor · Factory', className: orange },
  access_restaurant: { label: 'Vendor · Restaurant', className: orange },
  access_pharmacy: { label: 'Vendor · Pharmacy', className: 'bg-purple-100 text-purple-700 dark:bg-purple-950/60 dark:text-purple-300' },
  access_medical: { label: 'Vendor · Medical', className: 'bg-green-100 text-green-700 dark:bg-green-950/60 dark:text-green-300' },
}
