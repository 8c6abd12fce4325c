// Rules of the business settings page: option lists, which tabs and cards a user sees, field readings.
import {
  Building2,
  Clock,
  Cpu,
  CreditCard,
  FileText,
  Gamepad2,
  Layers,
  Mail,
  Percent,
  Receipt,
  Send,
  Shield,
  ShieldCheck,
  Store,
  Tag,
  Truck,
  type LucideIcon,
} from 'lucide-react'
import { effectivePermissions, type ShellBranch, type ShellUser } from '@core/shell/shellRules'
import { isValidPhone } from '@ui/phone'
import { safeImageUrl } from '@ui/print/html'

export const CURRENCIES = [
  'USD', 'EUR', 'GBP', 'PKR', 'INR', 'AED', 'SAR', 'BDT', 'CAD', 'AUD',
  'NZD', 'SGD', 'MYR', 'THB', 'JPY', 'CNY', 'KRW', 'TRY', 'ZAR', 'NGN',
] as const

export const TIMEZONES = [
  'UTC', 'America/New_York', 'America/Chicago', 'America/Denver', 'America/Los_Angeles', 'America/Toronto',
  'America/Vancouver', 'America/Sao_Paulo', 'Europe/London', 'Europe/Paris', 'Europe/Berlin', 'Europe/Moscow',
  'Asia/Dubai', 'Asia/Karachi', 'Asia/Kolkata', 'Asia/Dhaka', 'Asia/Bangkok', 'Asia/Singapore', 'Asia/Tokyo',
  'Asia/Seoul', 'Australia/Sydney', 'Pacific/Auckland', 'Africa/Cairo', 'Africa/Lagos',
] as const

export type SettingsTab = 'profile' | 'general' | 'config' | 'hrms'

export interface SettingsUser extends ShellUser {
  role?: string | null
  permissionCodes?: readonly string[] | null
  businessPermissionCodes?: readonly string[] | null
  primaryDashboard?: string | null
}

/**
 * The codes tabs and cards are tested against. Owners carry an empty list of their own (they may do
 * everything their business may), so an owner's list is the business's codes.
 */
export function settingsCodes(user: SettingsUser | null | undefined, branch: ShellBranch | null | undefined): string[] {
  const codes = effectivePermissions(user, branch)
  if (codes.length === 0 && user?.role === 'admin') return [...(user.businessPermissionCodes ?? [])]
  return codes
}

/** The HR tab's flag: the user's own codes hold "manage_attendance". */
export function hasHrmsFlag(user: SettingsUser | null | undefined): boolean {
  return (user?.permissionCodes ?? []).includes('manage_attendance')
}

export interface TabEntry {
  value: SettingsTab
  label: string
}

export function visibleTabs(codes: readonly string[], hrms: boolean): TabEntry[] {
  const tabs: TabEntry[] = [{ value: 'profile', label: 'Business Info' }]
  if (codes.includes('system_settings')) tabs.push({ value: 'general', label: 'General' })
  tabs.push({ value: 'config', label: 'Configuration' })
  if (hrms) tabs.push({ value: 'hrms', label: 'HRMS' })
  return tabs
}

export function initialTab(query: string | null): string {
  return query || 'profile'
}

export function showsPosFeatures(codes: readonly string[]): boolean {
  return codes.includes('pos_sales') || codes.includes('create_tickets')
}

export interface HubCard {
  icon: string
  label: string
  description: string
  path: string
  code: string
  /** The primaryDashboard the business must have, for a card bound to a gaming module. */
  module?: string
}

export const settingsHubCards: HubCard[] = [
  { icon: 'Truck', label: 'Suppliers', description: 'Manage product suppliers and vendor contacts', path: '/admin/suppliers', code: 'manage_suppliers' },
  { icon: 'Cpu', label: 'Manufacturers', description: 'Manage device manufacturers and their models', path: '/admin/manufacturers', code: 'manage_manufacturers' },
  { icon: 'Shield', label: 'Device Conditions', description: 'Manage condition options (New, Used, Refurbished…)', path: '/admin/device-conditions', code: 'manage_conditions' },
  { icon: 'Percent', label: 'Taxes', description: 'Configure tax rates and types for your business', path: '/admin/taxes', code: 'manage_taxes' },
  { icon: 'Layers', label: 'Categories', description: 'Organise products with a nested category tree', path: '/admin/categories', code: 'manage_categories' },
  { icon: 'ShieldCheck', label: 'Roles & Permissions', description: 'Define staff roles and their access levels', path: '/admin/roles', code: 'manage_staff' },
  { icon: 'Building2', label: 'Departments', description: 'Manage departments and organisational structure', path: '/admin/departments', code: 'manage_departments' },
  { icon: 'Tag', label: 'Ticket Statuses', description: 'Manage status options for repair ticket workflows', path: '/admin/ticket-statuses', code: 'create_tickets' },
  { icon: 'Store', label: 'Vendor Profile', description: 'Submit and manage your vendor marketplace profile', path: '/admin/vendor-profile', code: 'access_vendor_seller' },
  { icon: 'Tag', label: 'Appointment Types', description: 'Manage appointment type options for medical bookings', path: '/admin/medical/appointment-types', code: 'access_medical' },
  { icon: 'FileText', label: 'Invoice Print Template', description: 'Customize style, colors, header, footer and paper size of printed invoices', path: '/admin/invoice-template', code: 'manage_invoices' },
  { icon: 'FileText', label: 'Payslip Template', description: 'Customize style, colors, logo and footer message of salary slips', path: '/admin/payslip-template', code: 'manage_payroll' },
  { icon: 'CreditCard', label: 'Payment Accounts', description: 'Add bank accounts and mobile wallets (EasyPaisa, JazzCash) for receiving payments', path: '/admin/payment-accounts', code: 'manage_payment_accounts' },
  { icon: 'Tag', label: 'Expense Categories', description: 'Define categories for organising business expenses (Internet, Rent, Salaries…)', path: '/admin/expense-categories', code: 'manage_budgets' },
  { icon: 'Store', label: 'Marketplaces', description: 'Manage your sales channels — TikTok, Daraz, Amazon, eBay, etc.', path: '/admin/project-marketplaces', code: 'manage_marketplaces' },
  { icon: 'FileText', label: 'Supplier Bills', description: 'Track supplier invoices, record payments and view AP aging report', path: '/admin/supplier-bills', code: 'manage_supplier_bills' },
  { icon: 'Clock', label: 'Snooker Session Types', description: 'Define billing methods and rates for snooker sessions (per hour, per minute, per game)', path: '/admin/snooker/session-types', code: 'manage_gaming_stations', module: 'snooker' },
  { icon: 'Gamepad2', label: 'Arcade Session Types', description: 'Define billing methods and rates for arcade sessions (per hour, per minute, per game)', path: '/admin/arcade/session-types', code: 'manage_gaming_stations', module: 'arcade' },
  { icon: 'Gamepad2', label: 'Gaming Ticket Rates', description: 'Define duration presets and prices shown when creating a gaming ticket', path: '/admin/gaming-ticket-rates', code: 'manage_gaming_tickets' },
  { icon: 'Gamepad2', label: 'Gaming Ticket Template', description: 'Customize style, colors, logo and footer message of printed gaming tickets', path: '/admin/gaming-ticket-template', code: 'manage_gaming_tickets' },
  { icon: 'Building2', label: 'Property Options', description: 'Manage the Property Type, Purpose, and Furnishing dropdowns used when adding properties', path: '/admin/real-estate/property-options', code: 'manage_re_properties' },
  { icon: 'Receipt', label: 'Rent Invoice Template', description: 'Customize style, colors, logo and footer message of printed rent invoices', path: '/admin/real-estate/rent-invoice-template', code: 'manage_re_rent' },
  { icon: 'Mail', label: 'Email Accounts', description: 'Connect Gmail, Outlook, or SMTP accounts to send emails from your own address', path: '/admin/email-accounts', code: 'manage_email_accounts' },
  { icon: 'FileText', label: 'Email Templates', description: 'Create reusable email templates for sending to leads and customers', path: '/admin/email-templates', code: 'manage_email_accounts' },
  { icon: 'Send', label: 'Bulk Email', description: 'Send a personalized email to up to 10 recipients at once from your connected account', path: '/admin/bulk-email', code: 'manage_email_accounts' },
]

const ICONS: Record<string, LucideIcon> = {
  Building2, Clock, Cpu, CreditCard, FileText, Gamepad2, Layers, Mail, Percent, Receipt, Send, Shield, ShieldCheck,
  Store, Tag, Truck,
}

export function hubIcon(name: string): LucideIcon {
  return ICONS[name] ?? Building2
}

export function visibleHubCards(codes: readonly string[], primaryDashboard: string | null | undefined): HubCard[] {
  return settingsHubCards.filter(
    (card) => codes.includes(card.code) && (card.module === undefined || primaryDashboard === card.module),
  )
}

/** The typed tax rate as a decimal; 0 when it is not a number. */
export function parseTaxRate(text: string): number {
  const value = parseFloat(text)
  return Number.isNaN(value) ? 0 : value
}

export interface LockFlags {
  hasTransactions?: boolean | null
  hasHRMSActivity?: boolean | null
}

export function currencyLocked(flags: LockFlags): boolean {
  return !!flags.hasTransactions || !!flags.hasHRMSActivity
}

/** The amber note under a locked currency select; null while it is not locked. */
export function currencyLockNote(flags: LockFlags): string | null {
  if (!currencyLocked(flags)) return null
  const what = flags.hasTransactions ? 'invoice' : 'HRMS financial record (claim or payroll)'
  return `Currency is locked after the first ${what} is created.`
}

export function phoneBlocksSave(phone: string | null | undefined): boolean {
  return !!phone && !isValidPhone(phone)
}

/** What the logo link field shows: the stored value, unless it is a data or object URL. */
export function logoLinkText(logoUrl: string | null | undefined): string {
  if (!logoUrl || logoUrl.startsWith('data:') || logoUrl.startsWith('blob:')) return ''
  return logoUrl
}

/** The typed logo link as stored: null when emptied. */
export function logoFromLinkText(text: string): string | null {
  return text === '' ? null : text
}

/** The preview's image address: a fresh object URL as it is, an upload key or link resolved, else none. */
export function logoPreviewSrc(logoUrl: string | null | undefined): string | null {
  if (!logoUrl) return null
  if (logoUrl.startsWith('blob:')) return logoUrl
  return safeImageUrl(logoUrl)
}

export const VENDOR_SUGGESTIONS_KEY = 'vendor_suggestions_enabled'

/** Absent (or unreadable storage) counts as on. */
export function readVendorSuggestions(): boolean {
  try {
    return localStorage.getItem(VENDOR_SUGGESTIONS_KEY) !== 'false'
  } catch {
    return true
  }
}

export function writeVendorSuggestions(enabled: boolean): void {
  try {
    localStorage.setItem(VENDOR_SUGGESTIONS_KEY, enabled ? 'true' : 'false')
  } catch {
    // storage unavailable: the preference lasts only while the page is open
  }
}
