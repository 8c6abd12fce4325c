// The online store platforms a business may connect, in catalogue order, and the page's pure rules.

export type PlatformAuth = 'oauth' | 'woocommerce' | 'apikey'

export interface CredentialField {
  key: string
  label: string
  placeholder: string
  secret: boolean
}

export interface EcommercePlatform {
  id: string
  name: string
  description: string
  auth: PlatformAuth
  /** The OAuth shop field, when the platform has one. */
  shopField?: { label: string; placeholder: string; required: boolean }
  fields: CredentialField[]
  needsApproval: boolean
}

const storeUrl = (label: string, placeholder: string): CredentialField => ({ key: 'storeUrl', label, placeholder, secret: false })
const secret = (key: string, label: string, placeholder = '...'): CredentialField => ({ key, label, placeholder, secret: true })

const oauth = (id: string, name: string, description: string, needsApproval: boolean, shopField?: EcommercePlatform['shopField']): EcommercePlatform => ({
  id,
  name,
  description,
  auth: 'oauth',
  shopField,
  fields: [],
  needsApproval,
})

export const ecommercePlatforms: EcommercePlatform[] = [
  oauth('shopify', 'Shopify', 'Sync products, orders, and inventory with your Shopify store.', false, {
    label: 'Store URL',
    placeholder: 'your-store.myshopify.com',
    required: true,
  }),
  {
    id: 'woocommerce',
    name: 'WooCommerce',
    description: 'Connect your WordPress / WooCommerce site for two-way inventory sync.',
    auth: 'woocommerce',
    fields: [
      storeUrl('Store URL', 'https://your-store.com'),
      secret('apiKey', 'Consumer Key', 'ck_...'),
      secret('apiSecret', 'Consumer Secret', 'cs_...'),
    ],
    needsApproval: false,
  },
  oauth('bigcommerce', 'BigCommerce', 'Keep your BigCommerce catalog and POS inventory in sync.', false, {
    label: 'Store domain (optional)',
    placeholder: 'store-abc123.mybigcommerce.com',
    required: false,
  }),
  oauth('wix', 'Wix', 'Integrate with your Wix ecommerce store.', false, {
    label: 'Site URL (optional)',
    placeholder: 'yoursite.wixsite.com',
    required: false,
  }),
  {
    id: 'squarespace',
    name: 'Squarespace',
    description: 'Sync products and orders from your Squarespace commerce site.',
    auth: 'apikey',
    fields: [storeUrl('Site URL', 'https://your-site.squarespace.com'), secret('apiKey', 'API Key')],
    needsApproval: false,
  },
  {
    id: 'magento',
    name: 'Magento',
    description: 'Enterprise-level integration with Magento Open Source or Commerce.',
    auth: 'apikey',
    fields: [storeUrl('Store URL', 'https://your-magento-store.com'), secret('accessToken', 'Integration Token')],
    needsApproval: false,
  },
  {
    id: 'opencart',
    name: 'OpenCart',
    description: 'Lightweight integration for self-hosted OpenCart stores.',
    auth: 'apikey',
    fields: [storeUrl('Store URL', 'https://your-opencart-store.com'), secret('apiKey', 'API Key')],
    needsApproval: false,
  },
  {
    id: 'prestashop',
    name: 'PrestaShop',
    description: 'Connect your PrestaShop store for product and order sync.',
    auth: 'apikey',
    fields: [storeUrl('Store URL', 'https://your-prestashop-store.com'), secret('apiKey', 'API Key')],
    needsApproval: false,
  },
  oauth('amazon', 'Amazon', 'Connect your Amazon Seller account via Login with Amazon.', true),
  oauth('ebay', 'eBay', 'Connect your eBay seller account via secure OAuth.', true),
  oauth('tiktokshop', 'TikTok Shop', 'Connect your TikTok Shop seller account.', true),
  oauth('etsy', 'Etsy', 'Connect your Etsy shop for listings and orders.', true),
  oauth('metashops', 'Facebook & Instagram Shops', 'Connect your Meta Commerce catalog for Facebook & Instagram Shops.', true),
  oauth('googleshopping', 'Google Shopping', 'Connect your Google Merchant Center product feed.', true),
  oauth('daraz', 'Daraz', 'Connect your Daraz seller account (Pakistan/South Asia marketplace).', true),
  oauth('lazada', 'Lazada', 'Connect your Lazada seller account (Southeast Asia marketplace).', true),
  oauth('shopee', 'Shopee', 'Connect your Shopee seller account (Southeast Asia marketplace).', true),
  {
    id: 'walmart',
    name: 'Walmart Marketplace',
    description: 'Connect your Walmart Marketplace seller account via API credentials.',
    auth: 'apikey',
    fields: [secret('clientId', 'Client ID'), secret('clientSecret', 'Client Secret')],
    needsApproval: true,
  },
]

export const syncTargetLabels: Record<string, string> = {
  pos_orders: 'POS Orders (deducts stock, generates a receipt)',
  project_income: 'Project Income (adds a Sales Entry row)',
}

export const platformName = (id: string) => ecommercePlatforms.find((p) => p.id === id)?.name ?? id

/** The platforms the page shows: allowed or already connected, in catalogue order. */
export function shownPlatforms(allowed: ReadonlyArray<string>, connected: ReadonlyArray<string>): EcommercePlatform[] {
  return ecommercePlatforms.filter((p) => allowed.includes(p.id) || connected.includes(p.id))
}

/** What choosing a target sends: "pos_orders" at once, "project_income" only with a project. */
export function targetChange(
  platformId: string,
  syncTarget: string,
  projectId?: string | null,
): { platformId: string; syncTarget: string; projectId: string | null } | null {
  if (syncTarget === 'pos_orders') return { platformId, syncTarget, projectId: null }
  if (syncTarget === 'project_income' && projectId) return { platformId, syncTarget, projectId }
  return null
}

/** The toast of a return from a platform's sign-in (?connected= or ?error=), or none. */
export function arrivalOf(search: string): { kind: 'success' | 'error'; text: string; connected?: string } | null {
  const q = new URLSearchParams(search)
  const connected = q.get('connected')
  if (connected) return { kind: 'success', text: `${platformName(connected)} connected successfully!`, connected }
  const error = q.get('error')
  if (error) return { kind: 'error', text: `Connection failed: ${error.replace(/_/g, ' ')}. Please try again.` }
  return null
}

/** The OAuth start's address: the trimmed, percent-encoded shop field, empty when none. */
export const authUrlPath = (platformId: string, shop: string) =>
  `/admin/ecommerce/${encodeURIComponent(platformId)}/auth-url?shop=${encodeURIComponent(shop.trim())}`
