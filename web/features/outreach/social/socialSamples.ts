// The social pages' built-in sample records: nothing here comes from or goes to a social network.

export type SocialPlatform = 'Facebook' | 'Instagram' | 'Twitter' | 'WhatsApp'

export interface SampleStaff {
  id: string
  name: string
  role: string
}

export interface PlatformAccount {
  id: string
  platform: SocialPlatform
  username: string
  connected: boolean
  followers: number
  lastPost: string
  permissions: { canPost: boolean; staffIds: string[] }
}

export interface ConnectedAccountCard {
  id: string
  platform: 'Facebook' | 'Instagram' | 'Twitter' | 'LinkedIn'
  accountName: string
  username: string
  followers: string
  status: 'connected'
}

export type PostPlatform = 'facebook' | 'instagram' | 'twitter'

export interface SamplePost {
  id: string
  content: string
  platforms: PostPlatform[]
  scheduledFor?: string
  postedAt?: string
  status: 'scheduled' | 'published' | 'draft'
  likes: number
  comments: number
  shares: number
}

export interface SampleComment {
  id: string
  platform: 'Facebook' | 'Instagram'
  postContent: string
  author: string
  comment: string
  time: string
  likes: number
  replies: number
}

export interface SampleConversation {
  id: string
  platform: 'Facebook' | 'Instagram'
  userName: string
  lastMessage: string
  time: string
  unread: number
  messages: { sender: 'customer' | 'me'; text: string; time: string }[]
}

export const SAMPLE_NOTICE = 'Sample data — nothing on this page reaches a social network.'

export const sampleStaff: SampleStaff[] = [
  { id: 'staff-1', name: 'Maya Lin', role: 'Marketing Lead' },
  { id: 'staff-2', name: 'Jonah Reed', role: 'Community Manager' },
]

export const samplePlatformAccounts: PlatformAccount[] = [
  {
    id: 'acc-facebook',
    platform: 'Facebook',
    username: '@brightside_store',
    connected: true,
    followers: 12450,
    lastPost: '2026-12-14',
    permissions: { canPost: true, staffIds: ['staff-1'] },
  },
  {
    id: 'acc-instagram',
    platform: 'Instagram',
    username: '@brightside.shop',
    connected: true,
    followers: 8320,
    lastPost: '2026-12-15',
    permissions: { canPost: true, staffIds: ['staff-1', 'staff-2'] },
  },
  {
    id: 'acc-twitter',
    platform: 'Twitter',
    username: '',
    connected: false,
    followers: 0,
    lastPost: '',
    permissions: { canPost: false, staffIds: [] },
  },
  {
    id: 'acc-whatsapp',
    platform: 'WhatsApp',
    username: '',
    connected: false,
    followers: 0,
    lastPost: '',
    permissions: { canPost: false, staffIds: [] },
  },
]

export const sampleConnectedAccounts: ConnectedAccountCard[] = [
  { id: 'card-facebook', platform: 'Facebook', accountName: 'Brightside Store', username: '@brightside_store', followers: '12.4K', status: 'connected' },
  { id: 'card-instagram', platform: 'Instagram', accountName: 'Brightside Shop', username: '@brightside.shop', followers: '8.3K', status: 'connected' },
]

export const availablePlatforms = ['Facebook', 'Instagram', 'Twitter', 'LinkedIn'] as const

export const samplePosts: SamplePost[] = [
  {
    id: 'post-1',
    content: 'Our winter collection lands this Friday — set a reminder!',
    platforms: ['facebook', 'instagram'],
    scheduledFor: 'Dec 19, 2026 10:00',
    status: 'scheduled',
    likes: 0,
    comments: 0,
    shares: 0,
  },
  {
    id: 'post-2',
    content: 'Thank you for 10,000 followers! A small gift code is waiting in our stories.',
    platforms: ['facebook', 'instagram', 'twitter'],
    postedAt: 'Dec 12, 2026 18:30',
    status: 'published',
    likes: 342,
    comments: 57,
    shares: 21,
  },
  {
    id: 'post-3',
    content: 'Behind the scenes at our new workshop (draft).',
    platforms: ['instagram'],
    postedAt: 'Dec 10, 2026 09:15',
    status: 'draft',
    likes: 0,
    comments: 0,
    shares: 0,
  },
]

export const sampleComments: SampleComment[] = [
  {
    id: 'comment-1',
    platform: 'Facebook',
    postContent: 'Thank you for 10,000 followers!',
    author: 'Lena Park',
    comment: 'Congratulations! Where do I find the gift code?',
    time: '2 hours ago',
    likes: 12,
    replies: 3,
  },
  {
    id: 'comment-2',
    platform: 'Instagram',
    postContent: 'Behind the scenes at our new workshop',
    author: 'Tom Alvarez',
    comment: 'Love the new space!',
    time: '5 hours ago',
    likes: 4,
    replies: 0,
  },
]

export const sampleConversations: SampleConversation[] = [
  {
    id: 'fb-1',
    platform: 'Facebook',
    userName: 'Nora Blake',
    lastMessage: 'Do you have this in size M?',
    time: '10:24',
    unread: 2,
    messages: [
      { sender: 'customer', text: 'Hi! Is the wool scarf still available?', time: '10:20' },
      { sender: 'me', text: 'Hello Nora, yes it is!', time: '10:22' },
      { sender: 'customer', text: 'Do you have this in size M?', time: '10:24' },
    ],
  },
  {
    id: 'ig-1',
    platform: 'Instagram',
    userName: 'Kai Mendes',
    lastMessage: 'Thanks, ordered!',
    time: '09:05',
    unread: 1,
    messages: [
      { sender: 'customer', text: 'Is shipping free over $50?', time: '08:58' },
      { sender: 'me', text: 'It is, for all orders over $50.', time: '09:01' },
      { sender: 'customer', text: 'Thanks, ordered!', time: '09:05' },
    ],
  },
]
